// The host functions the plug-in calls, declared once in the public host header with
// parameter lists that mangle to the host's symbol texts. The stand-in game defines these
// same declarations; free functions are declared by type only (`FindPlayerPedFn
// FindPlayerPed;`), as the plug-in's globals of the same names hold their addresses.
#pragma once

#include <orvalis/host_records.h>
