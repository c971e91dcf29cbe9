// Recognises the no-op pad that a compiler lays out for a patchable function entry, one
// instruction at a time: g++ and clang lay out the same pad in different no-ops.
#pragma once

#include "zarn_loader.h"

#include <span>

namespace zarn_loader {

enum class InstructionSet { kX86_64, kAArch64 };

#if defined(__x86_64__)
inline constexpr InstructionSet kNativeInstructionSet = InstructionSet::kX86_64;
#elif defined(__aarch64__)
inline constexpr InstructionSet kNativeInstructionSet = InstructionSet::kAArch64;
#else
#error "The stand-in loader hooks x86_64 and AArch64 code only"
#endif

// Whether the code is one or more no-ops from its first byte to its last, the last ending
// exactly at its end, so that the instruction behind the pad starts on a boundary. On
// x86_64 a no-op is 0x90 or 0F 1F /0 with a memory operand, behind any 66 and 2E prefixes;
// on AArch64 it is the word D503201F.
ZARN_API bool IsNoOpPad(InstructionSet set, std::span<const unsigned char> code);

}  // namespace zarn_loader
