// The libraries a release build of the plug-in may need at run time: the C library, the
// math library, the dynamic linker's library and the log library. Any other (a shared C++
// runtime, libgcc_s) would have to exist in the game's process.
#pragma once

#include <string>

// True for libc, libm, libdl and liblog of any version, and the glibc dynamic linker.
bool IsAllowedRuntimeLibrary(const std::string& soname);
