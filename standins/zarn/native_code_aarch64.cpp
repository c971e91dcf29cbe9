// AArch64: PC-relative instructions become loads of their absolute address or target from
// a literal pool behind the trampoline; branches out of the displaced code go through x17
// (a conditional one skips that jump on the inverted condition), branches among the
// displaced instructions are pointed at their copies.
#if defined(__aarch64__)
#include "native_code.h"

#include <cstring>

namespace zarn_loader {
namespace {

using Word = std::uint32_t;

constexpr std::size_t kWordBytes = 4;
constexpr std::size_t kLiteralBytes = 8;
constexpr unsigned kScratch = 17;  // x17, free to use across a branch by the procedure call rules

constexpr Word kLoadLiteral64 = 0x58000000;         // ldr Xt, label
constexpr Word kBranch = 0x14000000;                // b label
constexpr Word kBranchLink = 0x94000000;            // bl label
constexpr Word kBranchToRegister = 0xD61F0000;      // br Xn
constexpr Word kBranchLinkToRegister = 0xD63F0000;  // blr Xn
constexpr Word kBranchCondition = 0x54000000;       // b.cond label
constexpr Word kInvertCompareOrTest = 1u << 24;     // cbz <-> cbnz, tbz <-> tbnz
constexpr Word kRegisterMask = 0x1F;
constexpr unsigned kRegisterNShift = 5;
constexpr unsigned kConditionMask = 0xF;
constexpr unsigned kConditionAlways = 0xE;
constexpr unsigned kImmediateShift = 5;
constexpr Word kImm26Mask = 0x03FFFFFF;
constexpr Word kImm19Mask = 0x7FFFF;
constexpr Word kImm14Mask = 0x3FFF;
constexpr Word kImm19Field = kImm19Mask << kImmediateShift;
constexpr Word kImm14Field = kImm14Mask << kImmediateShift;

// Loads through the address in Xn, one per kind of literal load (opc, V).
constexpr Word kLoadW = 0xB9400000;     // ldr Wt, [Xn]
constexpr Word kLoadX = 0xF9400000;     // ldr Xt, [Xn]
constexpr Word kLoadSW = 0xB9800000;    // ldrsw Xt, [Xn]
constexpr Word kPrefetch = 0xF9800000;  // prfm op, [Xn]
constexpr Word kLoadS = 0xBD400000;     // ldr St, [Xn]
constexpr Word kLoadD = 0xFD400000;     // ldr Dt, [Xn]
constexpr Word kLoadQ = 0x3DC00000;     // ldr Qt, [Xn]
constexpr unsigned kLiteralOpcShift = 30;
constexpr unsigned kLiteralVectorBit = 26;

enum class Kind {
    kCopy,
    kAddress,      // adr, adrp: the value from the pool
    kBranch,       // b
    kCall,         // bl
    kConditional,  // b.cond, cbz, cbnz, tbz, tbnz
    kLiteralLoad,  // ldr, ldrsw, prfm from a label
};

Word ReadWord(const cs_insn& instruction) {
    Word word = 0;
    std::memcpy(&word, instruction.bytes, sizeof word);
    return word;
}

const cs_arm64_op* ImmediateOperand(const cs_insn& instruction) {
    const cs_arm64& arm64 = instruction.detail->arm64;
    for (int i = arm64.op_count - 1; i >= 0; --i) {
        if (arm64.operands[i].type == ARM64_OP_IMM) {
            return &arm64.operands[i];
        }
    }
    return nullptr;
}

bool IsLiteralLoad(const cs_insn& instruction) {
    const unsigned id = instruction.id;
    return (id == ARM64_INS_LDR || id == ARM64_INS_LDRSW || id == ARM64_INS_PRFM) &&
           ImmediateOperand(instruction) != nullptr;
}

bool IsConditional(const cs_insn& instruction) {
    switch (instruction.id) {
        case ARM64_INS_CBZ:
        case ARM64_INS_CBNZ:
        case ARM64_INS_TBZ:
        case ARM64_INS_TBNZ:
            return true;
        case ARM64_INS_B:
            return (ReadWord(instruction) & 0xFF000010) == kBranchCondition &&
                   (ReadWord(instruction) & kConditionMask) < kConditionAlways;
        default:
            return false;
    }
}

Kind KindOf(const cs_insn& instruction) {
    if (instruction.detail == nullptr) {
        return Kind::kCopy;
    }
    if (instruction.id == ARM64_INS_ADR || instruction.id == ARM64_INS_ADRP) {
        return Kind::kAddress;
    }
    if (IsLiteralLoad(instruction)) {
        return Kind::kLiteralLoad;
    }
    if (!DirectBranchTarget(instruction)) {
        return Kind::kCopy;
    }
    if (IsConditional(instruction)) {
        return Kind::kConditional;
    }
    return instruction.id == ARM64_INS_BL ? Kind::kCall : Kind::kBranch;
}

// Words in the trampoline for one displaced instruction; a branch to a displaced
// instruction stays one word, pointed at the copy.
std::size_t WordsFor(Kind kind, bool internal) {
    switch (kind) {
        case Kind::kCopy:
        case Kind::kAddress:
            return 1;
        case Kind::kBranch:
        case Kind::kCall:
        case Kind::kLiteralLoad:
            return internal && kind != Kind::kLiteralLoad ? 1 : 2;
        case Kind::kConditional:
            return internal ? 1 : 3;
    }
    return 1;
}

bool FitsSigned(std::int64_t value, unsigned bits) {
    const std::int64_t limit = std::int64_t{1} << (bits - 1);
    return value >= -limit && value < limit;
}

class Writer {
public:
    Writer(std::span<const cs_insn> displaced, std::uintptr_t entry, std::size_t length,
           std::uintptr_t trampoline)
        : displaced_(displaced), entry_(entry), length_(length), trampoline_(trampoline) {
        std::size_t words = 0;
        std::size_t literals = 0;
        for (const cs_insn& instruction : displaced_) {
            copies_.push_back(words);
            const Kind kind = KindOf(instruction);
            words += WordsFor(kind, IsInternal(instruction));
            literals += kind == Kind::kCopy || (IsInternal(instruction) && kind != Kind::kAddress &&
                                                kind != Kind::kLiteralLoad)
                            ? 0
                            : 1;
        }
        const std::uintptr_t back = entry_ + length_;
        const auto backDistance =
            static_cast<std::int64_t>(back - (trampoline_ + words * kWordBytes));
        backByBranch_ = FitsSigned(backDistance / static_cast<std::int64_t>(kWordBytes), 26);
        words += backByBranch_ ? 1 : 2;
        literals += backByBranch_ ? 0 : 1;
        // The pool starts on an 8-byte boundary behind the code.
        poolOffset_ = (words * kWordBytes + kLiteralBytes - 1) / kLiteralBytes * kLiteralBytes;
        code_.resize(poolOffset_ + literals * kLiteralBytes);
    }

    RelocatedCode Write() {
        for (std::size_t i = 0; i < displaced_.size() && refusal_.empty(); ++i) {
            WriteOne(displaced_[i], copies_[i]);
        }
        if (!refusal_.empty()) {
            return {{}, refusal_};
        }
        const std::uintptr_t back = entry_ + length_;
        if (backByBranch_) {
            PutRelative(kBranch, back, kImm26Mask, 0);
        } else {
            JumpThroughScratch(kBranchToRegister, back);
        }
        return {std::move(code_), {}};
    }

private:
    bool IsInternal(const cs_insn& instruction) const {
        const auto target = DirectBranchTarget(instruction);
        return target && *target >= entry_ && *target < entry_ + length_;
    }

    std::uintptr_t Here() const { return trampoline_ + word_ * kWordBytes; }

    void Put(Word word) {
        std::memcpy(&code_[word_ * kWordBytes], &word, sizeof word);
        ++word_;
    }

    // ldr Xt, <next literal in the pool> holding `value`.
    void PutLoadLiteral(unsigned reg, std::uint64_t value) {
        const std::size_t literalOffset = poolOffset_ + literal_ * kLiteralBytes;
        std::memcpy(&code_[literalOffset], &value, sizeof value);
        ++literal_;
        const std::uintptr_t literal = trampoline_ + literalOffset;
        const auto words = static_cast<std::int64_t>(literal - Here()) / 4;
        Put(kLoadLiteral64 | ((static_cast<Word>(words) & kImm19Mask) << kImmediateShift) | reg);
    }

    void JumpThroughScratch(Word branchToRegister, std::uintptr_t target) {
        PutLoadLiteral(kScratch, target);
        Put(branchToRegister | (kScratch << kRegisterNShift));
    }

    // The word with its PC-relative field (mask, at shift) pointing at `target` from here.
    void PutRelative(Word word, std::uintptr_t target, Word mask, unsigned shift) {
        const auto words = static_cast<std::int64_t>(target - Here()) / 4;
        Put((word & ~(mask << shift)) | ((static_cast<Word>(words) & mask) << shift));
    }

    std::uintptr_t CopyOf(std::uintptr_t target) {
        for (std::size_t i = 0; i < displaced_.size(); ++i) {
            if (displaced_[i].address == target) {
                return trampoline_ + copies_[i] * kWordBytes;
            }
        }
        return 0;  // never: every displaced instruction starts on a word
    }

    void WriteConditional(const cs_insn& instruction, Word word, std::uintptr_t target,
                          bool internal) {
        const bool isTest = instruction.id == ARM64_INS_TBZ || instruction.id == ARM64_INS_TBNZ;
        const bool isCondition = instruction.id == ARM64_INS_B;
        const Word mask = isTest ? kImm14Mask : kImm19Mask;
        if (internal) {
            PutRelative(word, CopyOf(target), mask, kImmediateShift);
            return;
        }
        // Over the jump on the opposite condition: to the word behind ldr and br.
        const Word inverted = isCondition ? word ^ 1u : word ^ kInvertCompareOrTest;
        constexpr Word kOverJump = 3;
        const Word field = isTest ? kImm14Field : kImm19Field;
        Put((inverted & ~field) | (kOverJump << kImmediateShift));
        JumpThroughScratch(kBranchToRegister, target);
    }

    void WriteLiteralLoad(Word word, std::uintptr_t address) {
        const unsigned opc = word >> kLiteralOpcShift;
        const bool vector = ((word >> kLiteralVectorBit) & 1u) != 0;
        const unsigned target = word & kRegisterMask;
        static constexpr Word kGeneral[] = {kLoadW, kLoadX, kLoadSW, kPrefetch};
        static constexpr Word kVector[] = {kLoadS, kLoadD, kLoadQ};
        if (vector && opc >= std::size(kVector)) {
            refusal_ = "the literal load at " +
                       OffsetText(static_cast<std::int64_t>(current_ - entry_)) +
                       " has no form through a register";
            return;
        }
        // An integer load uses its own register for the address; the others use x17.
        const bool throughTarget = !vector && word >> kLiteralOpcShift != 3;
        const unsigned base = throughTarget ? target : kScratch;
        PutLoadLiteral(base, address);
        const Word load = vector ? kVector[opc] : kGeneral[opc];
        Put(load | (base << kRegisterNShift) | target);
    }

    void WriteOne(const cs_insn& instruction, std::size_t offset) {
        current_ = instruction.address;
        word_ = offset;
        const Word word = ReadWord(instruction);
        const Kind kind = KindOf(instruction);
        const bool internal = IsInternal(instruction);
        switch (kind) {
            case Kind::kCopy:
                Put(word);
                return;
            case Kind::kAddress:
                PutLoadLiteral(word & kRegisterMask,
                               static_cast<std::uint64_t>(ImmediateOperand(instruction)->imm));
                return;
            case Kind::kLiteralLoad:
                WriteLiteralLoad(word,
                                 static_cast<std::uintptr_t>(ImmediateOperand(instruction)->imm));
                return;
            case Kind::kBranch:
            case Kind::kCall: {
                const std::uintptr_t target = *DirectBranchTarget(instruction);
                if (internal) {
                    PutRelative(kind == Kind::kBranch ? kBranch : kBranchLink, CopyOf(target),
                                kImm26Mask, 0);
                } else {
                    JumpThroughScratch(
                        kind == Kind::kBranch ? kBranchToRegister : kBranchLinkToRegister, target);
                }
                return;
            }
            case Kind::kConditional:
                WriteConditional(instruction, word, *DirectBranchTarget(instruction), internal);
                return;
        }
    }

    std::span<const cs_insn> displaced_;
    std::uintptr_t entry_;
    std::size_t length_;
    std::uintptr_t trampoline_;
    std::vector<std::size_t> copies_;  // each displaced instruction's word in the trampoline
    bool backByBranch_ = false;
    std::size_t poolOffset_ = 0;
    std::vector<unsigned char> code_;
    std::size_t word_ = 0;     // the next word to write
    std::size_t literal_ = 0;  // the next literal to fill
    std::uintptr_t current_ = 0;
    std::string refusal_;
};

}  // namespace

std::vector<unsigned char> EntryJump(std::uintptr_t target) {
    constexpr Word kLoadX17FromPlus8 = kLoadLiteral64 | (2u << kImmediateShift) | kScratch;
    constexpr Word kBranchToX17 = kBranchToRegister | (kScratch << kRegisterNShift);
    std::vector<unsigned char> code(kEntryJumpBytes);
    std::memcpy(&code[0], &kLoadX17FromPlus8, kWordBytes);
    std::memcpy(&code[kWordBytes], &kBranchToX17, kWordBytes);
    std::memcpy(&code[kEntryJumpTargetOffset], &target, sizeof target);
    return code;
}

std::optional<std::uintptr_t> DirectBranchTarget(const cs_insn& instruction) {
    if (instruction.detail == nullptr) {
        return std::nullopt;
    }
    switch (instruction.id) {
        case ARM64_INS_B:
        case ARM64_INS_BL:
        case ARM64_INS_CBZ:
        case ARM64_INS_CBNZ:
        case ARM64_INS_TBZ:
        case ARM64_INS_TBNZ:
            break;
        default:
            return std::nullopt;
    }
    // The label is the last operand (tbz and tbnz have the bit number before it).
    const cs_arm64_op* operand = ImmediateOperand(instruction);
    if (operand == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::uintptr_t>(operand->imm);
}

RelocatedCode RelocateDisplaced(std::span<const cs_insn> displaced, std::uintptr_t entry,
                                std::size_t length, std::uintptr_t trampoline) {
    return Writer(displaced, entry, length, trampoline).Write();
}

}  // namespace zarn_loader
#endif
