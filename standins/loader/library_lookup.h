// Libraries already loaded into the process, found through the dynamic linker.
#pragma once

#include <cstdint>

namespace zarn_loader {

// The load address of the loaded library whose file has this base name; 0 when none.
std::uintptr_t LoadedLibraryBase(const char* fileName);
// A handle of the library when it is loaded already (it is never loaded here); else null.
void* LoadedLibraryHandle(const char* fileName);

}  // namespace zarn_loader
