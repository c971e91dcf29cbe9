// What the hook needs to know of the machine's code: the absolute jump it writes over an
// entry, the targets of direct branches, and how the instructions it displaces are
// rewritten to run from the trampoline. One implementation per target machine.
#pragma once

#include <capstone/capstone.h>

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zarn_loader {

#if defined(__x86_64__)
// jmp [rip+0]; .quad target
inline constexpr std::size_t kEntryJumpBytes = 14;
inline constexpr std::size_t kEntryJumpTargetOffset = 6;
// RIP-relative operands and rel32 branches keep 32-bit displacements from the trampoline.
inline constexpr std::uintptr_t kTrampolineReach = std::uintptr_t{1} << 30;
#elif defined(__aarch64__)
// ldr x17, #8; br x17; .quad target
inline constexpr std::size_t kEntryJumpBytes = 16;
inline constexpr std::size_t kEntryJumpTargetOffset = 8;
// The jump back to the entry is a B, which reaches 128 MB.
inline constexpr std::uintptr_t kTrampolineReach = std::uintptr_t{1} << 27;
#else
#error "The stand-in loader hooks x86_64 and AArch64 code only"
#endif

// "+0x1c" or "-0x8": where an instruction lies from the entry, for the loader's messages.
inline std::string OffsetText(std::int64_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "%c0x%" PRIx64, offset < 0 ? '-' : '+',
                  static_cast<std::uint64_t>(offset < 0 ? -offset : offset));
    return text;
}

// The jump written over a hooked entry; its target word lies at kEntryJumpTargetOffset.
std::vector<unsigned char> EntryJump(std::uintptr_t target);

// The target of a direct, PC-relative branch or call; nothing for any other instruction.
std::optional<std::uintptr_t> DirectBranchTarget(const cs_insn& instruction);

// The bytes a PC-relative operand reads, or the byte whose address it takes.
struct DataReference {
    std::uintptr_t address = 0;
    std::size_t bytes = 0;
    bool read = false;  // a load or a store; false when only the address is taken
};

// The data an instruction reaches relative to its own address (not a branch target); nothing
// for an instruction without such an operand.
std::optional<DataReference> PcRelativeData(const cs_insn& instruction);

struct RelocatedCode {
    std::vector<unsigned char> code;  // the trampoline, ending in the jump back
    std::string refusal;  // why the instructions cannot run elsewhere; empty if they can
};

// The displaced instructions, which cover the bytes from `entry` for `length`, rewritten to
// run at `trampoline` and followed by a jump back to entry + length. A branch to one of
// them is pointed at its copy.
RelocatedCode RelocateDisplaced(std::span<const cs_insn> displaced, std::uintptr_t entry,
                                std::size_t length, std::uintptr_t trampoline);

}  // namespace zarn_loader
