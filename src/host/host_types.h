// The host game's value types, as its symbols name them: the public declarations, which a
// plug-in sees the same way.
#pragma once

#include <orvalis/host_records.h>
