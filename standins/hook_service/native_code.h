// What the hook needs to know of a machine's code: the absolute jump it writes over an
// entry, the targets of direct branches, the data PC-relative operands reach, and how the
// instructions it displaces are rewritten to run from the trampoline. Both machines are
// built on every host, so that the relocation fuzzer can run either in an emulator; the
// loader uses the one it runs on.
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

// "+0x1c" or "-0x8": where an instruction lies from the entry, for the loader's messages.
inline std::string OffsetText(std::int64_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "%c0x%" PRIx64, offset < 0 ? '-' : '+',
                  static_cast<std::uint64_t>(offset < 0 ? -offset : offset));
    return text;
}

// The bytes a PC-relative operand reads, or the byte whose address it takes.
struct DataReference {
    std::uintptr_t address = 0;
    std::size_t bytes = 0;
    bool read = false;  // a load or a store; false when only the address is taken
};

// Where each displaced instruction ends, in the entry and in the trampoline (offsets): a
// return address behind a relocated call maps back to the original through it.
struct CopyEnd {
    std::size_t original = 0;
    std::size_t copy = 0;
};

struct RelocatedCode {
    std::vector<unsigned char> code;  // the trampoline, ending in the jump back
    std::string refusal;        // why the instructions cannot run elsewhere; empty if they can
    std::vector<CopyEnd> ends;  // one per displaced instruction, when relocated
};

using PcRelativeDataFn = std::optional<DataReference> (*)(const cs_insn& instruction);

// Why a displaced instruction cannot run from the trampoline because it reads, or takes the
// address of, one of the `jumpBytes` bytes from the entry that the jump overwrites; empty
// when none does.
std::string FindReferenceIntoJump(std::span<const cs_insn> displaced, std::uintptr_t entry,
                                  std::size_t jumpBytes, PcRelativeDataFn pcRelativeData);

namespace x86_64 {
// jmp [rip+0]; .quad target
inline constexpr std::size_t kEntryJumpBytes = 14;
inline constexpr std::size_t kEntryJumpTargetOffset = 6;
// RIP-relative operands and rel32 branches keep 32-bit displacements from the trampoline.
inline constexpr std::uintptr_t kTrampolineReach = std::uintptr_t{1} << 30;

// The jump written over a hooked entry; its target word lies at kEntryJumpTargetOffset.
std::vector<unsigned char> EntryJump(std::uintptr_t target);
// The target of a direct, PC-relative branch or call; nothing for any other instruction.
std::optional<std::uintptr_t> DirectBranchTarget(const cs_insn& instruction);
// The data an instruction reaches relative to its own address (not a branch target).
std::optional<DataReference> PcRelativeData(const cs_insn& instruction);
// The displaced instructions, which cover the bytes from `entry` for `length`, rewritten to
// run at `trampoline` and followed by a jump back to entry + length. A branch to one of
// them is pointed at its copy.
RelocatedCode RelocateDisplaced(std::span<const cs_insn> displaced, std::uintptr_t entry,
                                std::size_t length, std::uintptr_t trampoline);
}  // namespace x86_64

namespace aarch64 {
// ldr x17, #8; br x17; .quad target
inline constexpr std::size_t kEntryJumpBytes = 16;
inline constexpr std::size_t kEntryJumpTargetOffset = 8;
// The jump back to the entry is a B, which reaches 128 MB.
inline constexpr std::uintptr_t kTrampolineReach = std::uintptr_t{1} << 27;

std::vector<unsigned char> EntryJump(std::uintptr_t target);
std::optional<std::uintptr_t> DirectBranchTarget(const cs_insn& instruction);
std::optional<DataReference> PcRelativeData(const cs_insn& instruction);
RelocatedCode RelocateDisplaced(std::span<const cs_insn> displaced, std::uintptr_t entry,
                                std::size_t length, std::uintptr_t trampoline);
}  // namespace aarch64

#if defined(__x86_64__)
namespace native = x86_64;
#elif defined(__aarch64__)
namespace native = aarch64;
#else
#error "The stand-in loader hooks x86_64 and AArch64 code only"
#endif

inline constexpr std::size_t kEntryJumpBytes = native::kEntryJumpBytes;
inline constexpr std::size_t kEntryJumpTargetOffset = native::kEntryJumpTargetOffset;
inline constexpr std::uintptr_t kTrampolineReach = native::kTrampolineReach;
using native::DirectBranchTarget;
using native::EntryJump;
using native::PcRelativeData;
using native::RelocateDisplaced;

}  // namespace zarn_loader
