/*
 * Hooks a function by overwriting the no-op pad at its entry with a jump to a replacement. The pad
 * is checked first, then its pages are made writable, the jump is copied in, write access is
 * withdrawn and the instruction cache is flushed. The address returned lies just behind the pad,
 * so calling it runs the original body without meeting the jump.
 */
#include "entry_hook.h"

#include "no_op_pad.h"
#include "zarn_hookable.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace zarn_loader {
namespace {

using Pad = std::array<unsigned char, kHookPadBytes>;

#if defined(__x86_64__)
// movabs r11, replacement; jmp r11. The three bytes behind it stay no-ops.
Pad JumpTo(std::uintptr_t replacement) {
    Pad code;
    code.fill(0x90);
    code[0] = 0x49;
    code[1] = 0xBB;
    std::memcpy(&code[2], &replacement, sizeof replacement);
    code[10] = 0x41;
    code[11] = 0xFF;
    code[12] = 0xE3;
    return code;
}
#elif defined(__aarch64__)
// ldr x16, #8; br x16; .quad replacement
Pad JumpTo(std::uintptr_t replacement) {
    // The offset is counted in words from bit 5: 8 bytes are 2 words, giving 0x40, and register 16
    // adds 0x10, hence the final 0x50.
    constexpr std::uint32_t kLoadX16FromPlus8 = 0x58000050;
    constexpr std::uint32_t kBranchToX16 = 0xD61F0200;
    Pad code;
    std::memcpy(&code[0], &kLoadX16FromPlus8, sizeof kLoadX16FromPlus8);
    std::memcpy(&code[4], &kBranchToX16, sizeof kBranchToX16);
    std::memcpy(&code[8], &replacement, sizeof replacement);
    return code;
}
#endif

bool StartsWithPad(const unsigned char* entry) {
    return IsNoOpPad(kNativeInstructionSet, std::span<const unsigned char>(entry, kHookPadBytes));
}

bool Protect(std::uintptr_t first, std::uintptr_t last, int protection) {
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = first & ~(pageSize - 1);
    // mprotect works on whole pages and last is inclusive. With 4096-byte pages, 0x1ff8 to 0x2007
    // becomes 0x1000 to 0x3000, so a pad across a boundary gets both pages.
    const std::uintptr_t end = (last + pageSize) & ~(pageSize - 1);
    return mprotect(reinterpret_cast<void*>(begin), end - begin, protection) == 0;
}

}  // namespace

std::uintptr_t HookPaddedEntry(std::uintptr_t entry, std::uintptr_t replacement) {
    if (entry == 0 || replacement == 0) {
        return 0;
    }
    auto* code = reinterpret_cast<unsigned char*>(entry);
    if (!StartsWithPad(code)) {
        return 0;
    }
    const std::uintptr_t last = entry + kHookPadBytes - 1;
    // Execute permission stays on during the write, because other code on the same pages may be
    // running.
    if (!Protect(entry, last, PROT_READ | PROT_WRITE | PROT_EXEC)) {
        return 0;
    }
    const Pad jump = JumpTo(replacement);
    std::memcpy(code, jump.data(), jump.size());
    Protect(entry, last, PROT_READ | PROT_EXEC);
    __builtin___clear_cache(reinterpret_cast<char*>(code),
                            reinterpret_cast<char*>(code + kHookPadBytes));
    return entry + kHookPadBytes;
}

}  // namespace zarn_loader
