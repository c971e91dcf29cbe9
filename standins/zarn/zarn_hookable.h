// What HookFunction of the stand-in loader needs from a function it hooks: an entry that
// begins with 16 bytes of no-ops, room for an absolute jump on either target.
#pragma once

#include <cstddef>

namespace zarn_loader {
inline constexpr std::size_t kHookPadBytes = 16;
}

#if defined(__x86_64__)
#define ZARN_HOOKABLE __attribute__((patchable_function_entry(16, 0)))  // 16 one-byte nops
#elif defined(__aarch64__)
#define ZARN_HOOKABLE __attribute__((patchable_function_entry(4, 0)))  // 4 four-byte nops
#else
#error "The stand-in loader hooks x86_64 and AArch64 code only"
#endif
