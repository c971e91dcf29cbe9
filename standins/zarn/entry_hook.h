// Redirects a function whose entry begins with the no-op pad of zarn_hookable.h.
#pragma once

#include <cstdint>

namespace zarn_loader {

// Writes an absolute jump to the replacement over the pad and gives the entry of the
// original code behind it. Gives 0 and changes nothing when the entry has no pad
// (a function built without one, or one hooked already) or the code cannot be written.
std::uintptr_t HookPaddedEntry(std::uintptr_t entry, std::uintptr_t replacement);

}  // namespace zarn_loader
