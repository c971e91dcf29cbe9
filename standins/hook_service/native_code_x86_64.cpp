// x86_64: relative branches get 32-bit displacements from the trampoline (rel8-only ones
// branch over a near jump), RIP-relative operands get their displacement moved.
#include "native_code.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace zarn_loader::x86_64 {
namespace {

// jmp [rip+0], followed by the absolute target.
constexpr std::array<unsigned char, 6> kJumpThroughNextWord = {0xFF, 0x25, 0, 0, 0, 0};
constexpr unsigned char kJumpRel32 = 0xE9;
constexpr unsigned char kCallRel32 = 0xE8;
constexpr unsigned char kJumpRel8 = 0xEB;
constexpr unsigned char kTwoByteEscape = 0x0F;
constexpr unsigned char kJccRel32 = 0x80;  // 0F 80+cc
constexpr unsigned char kJccRel8 = 0x70;   // 70+cc
constexpr unsigned char kConditionMask = 0x0F;
constexpr std::size_t kOperandSizePrefixGroup = 2;  // Capstone's prefix[2]
constexpr std::uint8_t kOperandSizePrefix = 0x66;
constexpr std::size_t kAddressSizePrefixGroup = 3;  // Capstone's prefix[3]
constexpr std::uint8_t kAddressSizePrefix = 0x67;
constexpr std::size_t kRel32Bytes = 4;
// One opcode byte plus the displacement, so 5 for jmp and call alike. The writer also uses it as a
// rel8 distance, to step over one such jump.
constexpr std::size_t kJumpRel32Bytes = 1 + kRel32Bytes;
constexpr std::size_t kJccRel32Bytes = 2 + kRel32Bytes;
// Doubles as the rel8 that makes a short-only branch skip exactly one jmp rel8.
constexpr std::size_t kJumpRel8Bytes = 2;
// jrcxz and the loops: the branch with rel8 = 2 over a jmp rel8 = 5 over a jmp rel32.
constexpr std::size_t kShortOnlyExtraBytes = kJumpRel8Bytes + kJumpRel32Bytes;

// Reads `detail` without a null test, so the caller must have made one, as DirectBranchTarget
// does.
bool HasGroup(const cs_insn& instruction, std::uint8_t group) {
    const cs_detail& detail = *instruction.detail;
    return std::find(detail.groups, detail.groups + detail.groups_count, group) !=
           detail.groups + detail.groups_count;
}

// These have no rel32 form, so the copy keeps the original opcode and reaches its target through
// an added near jump. RelocatedSize and WriteOne both ask here and so agree on the length. In
// 64-bit code jecxz carries the 67 prefix, for which IsRelocatableBranch turns it down.
bool IsShortOnlyBranch(unsigned id) {
    return id == X86_INS_JRCXZ || id == X86_INS_JECXZ || id == X86_INS_JCXZ || id == X86_INS_LOOP ||
           id == X86_INS_LOOPE || id == X86_INS_LOOPNE;
}

// jcc: 70+cc with rel8, 0F 80+cc with rel32.
bool IsConditionalJump(const cs_insn& instruction) {
    // Masking off the low four bits leaves the opcode family: 74 gives 70, and 0F 84 gives 80 in
    // its second byte.
    const std::uint8_t* opcode = instruction.detail->x86.opcode;
    return (opcode[0] & ~kConditionMask) == kJccRel8 ||
           (opcode[0] == kTwoByteEscape && (opcode[1] & ~kConditionMask) == kJccRel32);
}

// The relative branches the writer knows how to move; another (xbegin), or one with an
// operand- or address-size prefix (processors and decoders differ on how far it reaches), is
// refused.
bool IsRelocatableBranch(const cs_insn& instruction) {
    const std::uint8_t* prefix = instruction.detail->x86.prefix;
    if (prefix[kOperandSizePrefixGroup] == kOperandSizePrefix ||
        prefix[kAddressSizePrefixGroup] == kAddressSizePrefix) {
        return false;
    }
    return instruction.id == X86_INS_JMP || instruction.id == X86_INS_CALL ||
           IsShortOnlyBranch(instruction.id) || IsConditionalJump(instruction);
}

// The pointer returned points into the instruction's own detail and lasts no longer than that.
// `detail` must not be null.
const cs_x86_op* RipRelativeOperand(const cs_insn& instruction) {
    const cs_x86& x86 = instruction.detail->x86;
    for (std::uint8_t i = 0; i < x86.op_count; ++i) {
        if (x86.operands[i].type == X86_OP_MEM && x86.operands[i].mem.base == X86_REG_RIP) {
            return &x86.operands[i];
        }
    }
    return nullptr;
}

// An address-size prefix makes a RIP-relative operand EIP-relative: its address is cut to
// 32 bits, which no displacement from the trampoline can keep.
bool HasEipRelativeOperand(const cs_insn& instruction) {
    const cs_x86& x86 = instruction.detail->x86;
    for (std::uint8_t i = 0; i < x86.op_count; ++i) {
        if (x86.operands[i].type == X86_OP_MEM && x86.operands[i].mem.base == X86_REG_EIP) {
            return true;
        }
    }
    return false;
}

// Must give exactly the number of bytes WriteOne emits, because the layout is fixed from these
// sizes before any byte is written. A two-byte je grows to 6, a two-byte jmp to 5 and a two-byte
// jrcxz to 2 + 7 = 9; anything that is not a direct branch keeps its size.
std::size_t RelocatedSize(const cs_insn& instruction) {
    if (!DirectBranchTarget(instruction)) {
        return instruction.size;
    }
    if (instruction.id == X86_INS_JMP || instruction.id == X86_INS_CALL) {
        return kJumpRel32Bytes;
    }
    if (IsShortOnlyBranch(instruction.id)) {
        return instruction.size + kShortOnlyExtraBytes;
    }
    return kJccRel32Bytes;
}

bool FitsRel32(std::int64_t displacement) {
    return displacement >= std::numeric_limits<std::int32_t>::min() &&
           displacement <= std::numeric_limits<std::int32_t>::max();
}

// The cast drops high bits silently, so the caller checks FitsRel32 first; the four bytes at `at`
// must already exist. memcpy is used because the position need not be aligned.
void PutRel32(std::vector<unsigned char>& code, std::size_t at, std::int64_t displacement) {
    const auto value = static_cast<std::int32_t>(displacement);
    std::memcpy(&code[at], &value, sizeof value);
}

// The processor loads the target from the bytes right behind the instruction, so the jump reaches
// any address and changes no register or flag. With 8-byte pointers it takes 6 + 8 = 14 bytes.
void AppendAbsoluteJump(std::vector<unsigned char>& code, std::uintptr_t target) {
    const std::size_t at = code.size();
    code.resize(at + kJumpThroughNextWord.size() + sizeof target);
    std::memcpy(&code[at], kJumpThroughNextWord.data(), kJumpThroughNextWord.size());
    std::memcpy(&code[at + kJumpThroughNextWord.size()], &target, sizeof target);
}

// Works in two passes: the constructor fixes where each copy will start, then Write emits the
// bytes. A forward branch to a displaced instruction needs the address of a copy that is not
// written yet. Good for one Write, which moves the result out.
class Writer {
public:
    Writer(std::span<const cs_insn> displaced, std::uintptr_t entry, std::size_t length,
           std::uintptr_t trampoline)
        : displaced_(displaced), entry_(entry), length_(length), trampoline_(trampoline) {
        std::size_t offset = 0;
        // Running sum of the relocated sizes: a two-byte je followed by two three-byte moves puts
        // the copies at 0, 6 and 9.
        for (const cs_insn& instruction : displaced_) {
            copies_.push_back(offset);
            offset += RelocatedSize(instruction);
        }
    }

    RelocatedCode Write() {
        // An empty refusal means success so far. The first refusal ends the loop, and neither the
        // ends nor the closing jump are added.
        for (std::size_t i = 0; i < displaced_.size() && result_.refusal.empty(); ++i) {
            WriteOne(displaced_[i], copies_[i]);
        }
        if (result_.refusal.empty()) {
            for (std::size_t i = 0; i < displaced_.size(); ++i) {
                // A copy ends where the next one starts. The last one ends at the current code
                // size, which is right only while the jump back has not been appended.
                const std::size_t end =
                    i + 1 < copies_.size() ? copies_[i + 1] : result_.code.size();
                // Pairs the end in the original, counted from the entry, with the end in the
                // trampoline: a two-byte je at the entry gives 2 and 6.
                result_.ends.push_back(
                    {static_cast<std::size_t>(displaced_[i].address + displaced_[i].size - entry_),
                     end});
            }
            AppendAbsoluteJump(result_.code, entry_ + length_);
        }
        return std::move(result_);
    }

private:
    // Where a branch to `target` goes: a displaced instruction's copy, or the target itself.
    std::optional<std::uintptr_t> Destination(std::uintptr_t target) {
        // The range is half open: a target at entry_ + length_ is the first instruction left in
        // place and is used as it is, while a loop back to the entry is sent to the copy.
        if (target < entry_ || target >= entry_ + length_) {
            return target;
        }
        for (std::size_t i = 0; i < displaced_.size(); ++i) {
            if (displaced_[i].address == target) {
                return trampoline_ + copies_[i];
            }
        }
        result_.refusal = "the branch at " +
                          OffsetText(static_cast<std::int64_t>(current_ - entry_)) +
                          " targets the middle of a displaced instruction";
        return std::nullopt;
    }

    // Code that calls its own next bytes reads its address from the stack (call; pop): from
    // the trampoline that address would be the trampoline's.
    std::string CallIntoDisplacedCode() const {
        return "the call at " + OffsetText(static_cast<std::int64_t>(current_ - entry_)) +
               " targets the displaced code itself, so its return address would lie in the "
               "trampoline";
    }

    // The displacement of a branch that ends at `end` in the trampoline; false when too far.
    bool PutBranch(std::size_t at, std::size_t end, std::uintptr_t destination) {
        // Displacements count from the end of the instruction. The unsigned subtraction wraps and
        // the cast makes it signed: destination 0x2000 with the end at 0x2005 gives -5.
        const auto displacement = static_cast<std::int64_t>(destination - (trampoline_ + end));
        if (!FitsRel32(displacement)) {
            result_.refusal = "the target of the instruction at " +
                              OffsetText(static_cast<std::int64_t>(current_ - entry_)) +
                              " is out of the trampoline's reach";
            return false;
        }
        PutRel32(result_.code, at, displacement);
        return true;
    }

    // `offset` must equal the current code size: the branch path resizes to offset + size, while
    // the plain path appends at the end. A failure is reported only through result_.refusal.
    void WriteOne(const cs_insn& instruction, std::size_t offset) {
        // Set before anything else, because the refusal texts of the helpers take their offset
        // from it.
        current_ = instruction.address;
        std::vector<unsigned char>& code = result_.code;
        if (const auto target = DirectBranchTarget(instruction)) {
            if (!IsRelocatableBranch(instruction)) {
                result_.refusal = "the instruction at " +
                                  OffsetText(static_cast<std::int64_t>(current_ - entry_)) + " (" +
                                  instruction.mnemonic +
                                  ") is a relative branch of a kind the relocation does not take";
                return;
            }
            // Only calls are refused here. A jump into the same range leaves no return address
            // behind, so Destination can send it to the copy.
            if (instruction.id == X86_INS_CALL && *target >= entry_ && *target < entry_ + length_) {
                result_.refusal = CallIntoDisplacedCode();
                return;
            }
            const auto destination = Destination(*target);
            if (!destination) {
                return;
            }
            const std::size_t size = RelocatedSize(instruction);
            code.resize(offset + size);
            if (instruction.id == X86_INS_JMP || instruction.id == X86_INS_CALL) {
                code[offset] = instruction.id == X86_INS_JMP ? kJumpRel32 : kCallRel32;
            } else if (IsShortOnlyBranch(instruction.id)) {
                // Copies everything but the final rel8, prefixes included. E3 10 becomes E3 02 EB
                // 05 E9 and a rel32: when taken, the branch skips the EB 05 and lands on the E9;
                // when not taken, it falls onto EB 05, which skips the five-byte jump to the next
                // copy.
                std::memcpy(&code[offset], instruction.bytes, instruction.size - 1);
                code[offset + instruction.size - 1] = kJumpRel8Bytes;
                code[offset + instruction.size] = kJumpRel8;
                code[offset + instruction.size + 1] = kJumpRel32Bytes;
                code[offset + instruction.size + kJumpRel8Bytes] = kJumpRel32;
            } else {
                const std::uint8_t* opcode = instruction.detail->x86.opcode;
                // Both encodings hold the condition in the low four bits, so 74 and 0F 84 both
                // yield 4 and are written as 0F 84.
                const unsigned condition =
                    (opcode[0] == kTwoByteEscape ? opcode[1] : opcode[0]) & kConditionMask;
                code[offset] = kTwoByteEscape;
                code[offset + 1] = static_cast<unsigned char>(kJccRel32 | condition);
            }
            // Each form above ends with its rel32, so one computation serves them all. The return
            // value can be ignored, since a failure has already set the refusal that stops Write.
            PutBranch(offset + size - kRel32Bytes, offset + size, *destination);
            return;
        }
        if (HasEipRelativeOperand(instruction)) {
            result_.refusal = "the instruction at " +
                              OffsetText(static_cast<std::int64_t>(current_ - entry_)) +
                              " has an EIP-relative operand, which cannot be moved";
            return;
        }
        // Copied byte for byte; only a RIP-relative displacement depends on where the instruction
        // lies and is overwritten below.
        code.insert(code.end(), instruction.bytes, instruction.bytes + instruction.size);
        if (const cs_x86_op* operand = RipRelativeOperand(instruction)) {
            const cs_x86_encoding& encoding = instruction.detail->x86.encoding;
            // An offset of 0 means that Capstone found no displacement; writing there would
            // overwrite the start of the instruction.
            if (encoding.disp_offset == 0 || encoding.disp_size != kRel32Bytes) {
                result_.refusal = "the instruction at " +
                                  OffsetText(static_cast<std::int64_t>(current_ - entry_)) +
                                  " has a RIP-relative operand without a 32-bit displacement";
                return;
            }
            // The address counts from the end of the original instruction: seven bytes at 0x1000
            // with displacement 0x20 refer to 0x1027. A negative displacement wraps in the cast
            // and so subtracts.
            const std::uintptr_t target = instruction.address + instruction.size +
                                          static_cast<std::uintptr_t>(operand->mem.disp);
            // The displacement need not be the last field: in 83 3D disp32 imm8 it starts at 2,
            // yet the distance counts from 7, behind the immediate.
            PutBranch(offset + encoding.disp_offset, offset + instruction.size, target);
        }
    }

    std::span<const cs_insn> displaced_;
    std::uintptr_t entry_;
    std::size_t length_;
    // The displacements are computed for this address, so the code works only when placed there.
    std::uintptr_t trampoline_;
    std::uintptr_t current_ = 0;       // the displaced instruction being written
    std::vector<std::size_t> copies_;  // each displaced instruction's offset in the trampoline
    RelocatedCode result_;
};

}  // namespace

// Holds an absolute address and nothing relative to itself, so the bytes can be written at any
// location.
std::vector<unsigned char> EntryJump(std::uintptr_t target) {
    std::vector<unsigned char> code;
    AppendAbsoluteJump(code, target);
    return code;
}

// Capstone has already resolved the immediate to an absolute address, so the result compares
// directly with instruction addresses. Indirect jumps and calls through a register or memory give
// nullopt, as does an instruction decoded without detail.
std::optional<std::uintptr_t> DirectBranchTarget(const cs_insn& instruction) {
    if (instruction.detail == nullptr || !HasGroup(instruction, X86_GRP_BRANCH_RELATIVE)) {
        return std::nullopt;
    }
    const cs_x86& x86 = instruction.detail->x86;
    if (x86.op_count < 1 || x86.operands[0].type != X86_OP_IMM) {
        return std::nullopt;
    }
    return static_cast<std::uintptr_t>(x86.operands[0].imm);
}

std::optional<DataReference> PcRelativeData(const cs_insn& instruction) {
    if (instruction.detail == nullptr) {
        return std::nullopt;
    }
    const cs_x86_op* operand = RipRelativeOperand(instruction);
    // A multi-byte nop can carry a memory operand that it never accesses, so it does not count as
    // a reference.
    if (operand == nullptr || instruction.id == X86_INS_NOP) {
        return std::nullopt;
    }
    const std::uintptr_t address =
        instruction.address + instruction.size + static_cast<std::uintptr_t>(operand->mem.disp);
    // lea computes the address without touching memory, hence the false and the minimal size of 1.
    if (instruction.id == X86_INS_LEA) {
        return DataReference{address, 1, false};
    }
    // An operand size of 0 is raised to 1, so the reference never covers an empty range.
    return DataReference{address, std::max<std::size_t>(operand->size, 1), true};
}

// `displaced` must hold the consecutive instructions from `entry` on, decoded with detail, and
// `length` must be their total size, because the closing jump resumes at entry + length.
RelocatedCode RelocateDisplaced(std::span<const cs_insn> displaced, std::uintptr_t entry,
                                std::size_t length, std::uintptr_t trampoline) {
    return Writer(displaced, entry, length, trampoline).Write();
}

}  // namespace zarn_loader::x86_64
