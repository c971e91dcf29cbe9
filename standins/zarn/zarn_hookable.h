// What HookFunction of the stand-in loader needs from a function it hooks: an entry that
// begins with 16 bytes of no-ops, room for an absolute jump on either target.
#pragma once

#include <cstddef>

namespace zarn_loader {
inline constexpr std::size_t kHookPadBytes = 16;
}

// Clang's -fsanitize=function would put its signature check in front of the no-ops.
#if defined(__clang__)
#define ZARN_NO_ENTRY_PROLOGUE __attribute__((no_sanitize("function")))
#else
#define ZARN_NO_ENTRY_PROLOGUE
#endif

#if defined(__x86_64__)
// 16 bytes: one-byte no-ops from g++, a few long ones from clang.
#define ZARN_HOOKABLE __attribute__((patchable_function_entry(16, 0))) ZARN_NO_ENTRY_PROLOGUE
#elif defined(__aarch64__)
// 4 four-byte no-ops.
#define ZARN_HOOKABLE __attribute__((patchable_function_entry(4, 0))) ZARN_NO_ENTRY_PROLOGUE
#else
#error "The stand-in loader hooks x86_64 and AArch64 code only"
#endif
