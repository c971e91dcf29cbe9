// What Orvalis exports to the loader, the game and other plug-ins carries this mark.
// Everything else stays hidden (-fvisibility=hidden and the linker version script).
// Every name, layout and meaning so marked stays as it is within a major version.
#pragma once

#include <orvalis/abi_guard.h>

#define ORVALIS_EXPORT __attribute__((visibility("default")))
