// The Orvalis version these headers belong to, for a check at compile time; names, layouts
// and meanings stay within a major version. The build refuses to configure when these
// numbers and the project's version differ.
#pragma once

#include <orvalis/abi_guard.h>

#define ORVALIS_VERSION_MAJOR 1
#define ORVALIS_VERSION_MINOR 4
#define ORVALIS_VERSION_PATCH 0

// The version text of Orvalis's identity record (modinfo->szVersion); its numbers are read
// from it. A patch number of 0 is left out.
#define ORVALIS_VERSION_TEXT "1.4"
