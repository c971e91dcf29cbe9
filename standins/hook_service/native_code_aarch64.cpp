// AArch64: PC-relative instructions become loads of their absolute address or target from
// a literal pool behind the trampoline; branches out of the displaced code go through x17
// (a conditional one skips that jump on the inverted condition), branches among the
// displaced instructions are pointed at their copies.
#include "native_code.h"

#include <cstring>
#include <optional>

namespace zarn_loader::aarch64 {
namespace {

using Word = std::uint32_t;

constexpr std::size_t kWordBytes = 4;
constexpr std::size_t kLiteralBytes = 8;
constexpr unsigned kScratch = 17;  // x17, free to use across a branch by the procedure call rules
constexpr unsigned kZeroRegister = 31;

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
constexpr Word kLiteralLoadMask = 0x3B000000;
constexpr Word kLiteralLoadClass = 0x18000000;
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

// By its encoding (opc 011 V 00 imm19 Rt): a post-indexed load has an immediate operand
// too, which is no label.
bool IsLiteralLoad(const cs_insn& instruction) {
    return (ReadWord(instruction) & kLiteralLoadMask) == kLiteralLoadClass &&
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

bool FitsSigned(std::int64_t value, unsigned bits) {
    const std::int64_t limit = std::int64_t{1} << (bits - 1);
    return value >= -limit && value < limit;
}

// What one displaced instruction becomes, decided once: the size of the trampoline and its
// emission both follow from it, so they cannot disagree.
struct Plan {
    Kind kind = Kind::kCopy;
    bool internal = false;      // a branch to another displaced instruction
    std::size_t words = 1;      // words of code in the trampoline
    std::size_t literals = 0;   // 8-byte words in the pool behind the code
    std::size_t firstWord = 0;  // where its code starts in the trampoline
    std::size_t firstLiteral = 0;
};

Plan PlanFor(Kind kind, bool internal) {
    switch (kind) {
        case Kind::kCopy:
            return {kind, false, 1, 0};
        case Kind::kAddress:
            return {kind, false, 1, 1};
        case Kind::kLiteralLoad:
            return {kind, false, 2, 1};
        case Kind::kBranch:
        case Kind::kCall:
            return internal ? Plan{kind, true, 1, 0} : Plan{kind, false, 2, 1};
        case Kind::kConditional:
            return internal ? Plan{kind, true, 1, 0} : Plan{kind, false, 3, 1};
    }
    return {};
}

bool UsesScratch(const cs_insn& instruction) {
    const cs_arm64& arm64 = instruction.detail->arm64;
    const auto isScratch = [](unsigned reg) {
        return reg == ARM64_REG_X17 || reg == ARM64_REG_W17;
    };
    for (std::uint8_t i = 0; i < arm64.op_count; ++i) {
        const cs_arm64_op& operand = arm64.operands[i];
        if ((operand.type == ARM64_OP_REG && isScratch(operand.reg)) ||
            (operand.type == ARM64_OP_MEM &&
             (isScratch(operand.mem.base) || isScratch(operand.mem.index)))) {
            return true;
        }
    }
    return false;
}

// Whether the relocation of a literal load goes through x17: all but the integer loads,
// which use their own target register for the address, unless it is the zero register
// (as a base, register 31 is the stack pointer).
bool LoadsThroughScratch(Word word) {
    const bool vector = ((word >> kLiteralVectorBit) & 1u) != 0;
    return vector || word >> kLiteralOpcShift == 3 || (word & kRegisterMask) == kZeroRegister;
}

// Writes words and literals into a buffer of the planned size; a write beyond the planned
// part of the buffer is refused instead of made.
class Cursor {
public:
    Cursor(std::size_t poolOffset, std::size_t bytes) : poolOffset_(poolOffset), code_(bytes) {}

    bool Overran() const { return overran_; }
    std::size_t NextWord() const { return word_; }
    void MoveTo(std::size_t word, std::size_t literal) {
        word_ = word;
        literal_ = literal;
    }
    std::size_t LiteralOffset() const { return poolOffset_ + literal_ * kLiteralBytes; }

    void Put(std::uint32_t word) {
        if ((word_ + 1) * kWordBytes > poolOffset_) {
            overran_ = true;
            return;
        }
        std::memcpy(&code_[word_ * kWordBytes], &word, sizeof word);
        ++word_;
    }

    void PutLiteral(std::uint64_t value) {
        if (LiteralOffset() + kLiteralBytes > code_.size()) {
            overran_ = true;
            return;
        }
        std::memcpy(&code_[LiteralOffset()], &value, sizeof value);
        ++literal_;
    }

    std::vector<unsigned char> Take() { return std::move(code_); }

private:
    std::size_t poolOffset_;
    std::vector<unsigned char> code_;
    std::size_t word_ = 0;
    std::size_t literal_ = 0;
    bool overran_ = false;
};

class Writer {
public:
    Writer(std::span<const cs_insn> displaced, std::uintptr_t entry, std::size_t length,
           std::uintptr_t trampoline)
        : displaced_(displaced), entry_(entry), length_(length), trampoline_(trampoline) {
        std::size_t words = 0;
        std::size_t literals = 0;
        for (const cs_insn& instruction : displaced_) {
            Plan plan = PlanFor(KindOf(instruction), IsInternal(instruction));
            plan.firstWord = words;
            plan.firstLiteral = literals;
            words += plan.words;
            literals += plan.literals;
            plans_.push_back(plan);
        }
        const std::uintptr_t back = entry_ + length_;
        const auto backDistance =
            static_cast<std::int64_t>(back - (trampoline_ + words * kWordBytes));
        backByBranch_ = FitsSigned(backDistance / static_cast<std::int64_t>(kWordBytes), 26);
        backWord_ = words;
        backLiteral_ = literals;
        refusal_ = FindScratchInUse(!backByBranch_);
        for (std::size_t i = 0; i < plans_.size() && refusal_.empty(); ++i) {
            // Code that calls its own next words reads its address from x30 (bl; mov): from
            // the trampoline that address would be the trampoline's.
            if (plans_[i].kind == Kind::kCall && plans_[i].internal) {
                refusal_ = "the call at " +
                           OffsetText(static_cast<std::int64_t>(displaced_[i].address - entry_)) +
                           " targets the displaced code itself, so its return address would lie "
                           "in the trampoline";
            }
        }
        words += backByBranch_ ? 1 : 2;
        literals += backByBranch_ ? 0 : 1;
        // The pool starts on an 8-byte boundary behind the code.
        const std::size_t poolOffset =
            (words * kWordBytes + kLiteralBytes - 1) / kLiteralBytes * kLiteralBytes;
        cursor_.emplace(poolOffset, poolOffset + literals * kLiteralBytes);
    }

    RelocatedCode Write() {
        if (!refusal_.empty()) {
            return {{}, refusal_, {}};
        }
        for (std::size_t i = 0; i < displaced_.size() && refusal_.empty(); ++i) {
            WriteOne(displaced_[i], plans_[i]);
        }
        if (!refusal_.empty()) {
            return {{}, refusal_, {}};
        }
        cursor_->MoveTo(backWord_, backLiteral_);
        const std::uintptr_t back = entry_ + length_;
        if (backByBranch_) {
            PutRelative(kBranch, back, kImm26Mask, 0);
        } else {
            JumpThroughScratch(kBranchToRegister, back);
        }
        if (cursor_->Overran()) {
            return {{}, "its relocated code does not fit the space planned for it", {}};
        }
        std::vector<CopyEnd> ends;
        for (std::size_t i = 0; i < displaced_.size(); ++i) {
            ends.push_back({static_cast<std::size_t>(displaced_[i].address + kWordBytes - entry_),
                            (plans_[i].firstWord + plans_[i].words) * kWordBytes});
        }
        return {cursor_->Take(), {}, std::move(ends)};
    }

private:
    // The relocation may clobber x17 (the platform lets a veneer do so at any call), but not
    // under displaced code that itself keeps a value in it.
    std::string FindScratchInUse(bool backThroughScratch) const {
        bool needed = backThroughScratch;
        for (std::size_t i = 0; i < displaced_.size(); ++i) {
            const Kind kind = plans_[i].kind;
            needed =
                needed ||
                ((kind == Kind::kBranch || kind == Kind::kCall || kind == Kind::kConditional) &&
                 !plans_[i].internal) ||
                (kind == Kind::kLiteralLoad && LoadsThroughScratch(ReadWord(displaced_[i])));
        }
        for (const cs_insn& instruction : displaced_) {
            if (needed && instruction.detail != nullptr && UsesScratch(instruction)) {
                return "the instruction at " +
                       OffsetText(static_cast<std::int64_t>(instruction.address - entry_)) +
                       " uses x17, which the relocated code needs as its scratch register";
            }
        }
        return {};
    }

    bool IsInternal(const cs_insn& instruction) const {
        const auto target = DirectBranchTarget(instruction);
        return target && *target >= entry_ && *target < entry_ + length_;
    }

    std::uintptr_t Here() const { return trampoline_ + cursor_->NextWord() * kWordBytes; }

    void Put(Word word) { cursor_->Put(word); }

    // ldr Xt, <next literal in the pool> holding `value`.
    void PutLoadLiteral(unsigned reg, std::uint64_t value) {
        const std::uintptr_t literal = trampoline_ + cursor_->LiteralOffset();
        cursor_->PutLiteral(value);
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
                return trampoline_ + plans_[i].firstWord * kWordBytes;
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
        const unsigned base = LoadsThroughScratch(word) ? kScratch : target;
        PutLoadLiteral(base, address);
        const Word load = vector ? kVector[opc] : kGeneral[opc];
        Put(load | (base << kRegisterNShift) | target);
    }

    void WriteOne(const cs_insn& instruction, const Plan& plan) {
        current_ = instruction.address;
        cursor_->MoveTo(plan.firstWord, plan.firstLiteral);
        const Word word = ReadWord(instruction);
        switch (plan.kind) {
            case Kind::kCopy:
                Put(word);
                break;
            case Kind::kAddress:
                PutLoadLiteral(word & kRegisterMask,
                               static_cast<std::uint64_t>(ImmediateOperand(instruction)->imm));
                break;
            case Kind::kLiteralLoad:
                WriteLiteralLoad(word,
                                 static_cast<std::uintptr_t>(ImmediateOperand(instruction)->imm));
                break;
            case Kind::kBranch:
            case Kind::kCall: {
                const std::uintptr_t target = *DirectBranchTarget(instruction);
                if (plan.internal) {
                    PutRelative(plan.kind == Kind::kBranch ? kBranch : kBranchLink, CopyOf(target),
                                kImm26Mask, 0);
                } else {
                    JumpThroughScratch(
                        plan.kind == Kind::kBranch ? kBranchToRegister : kBranchLinkToRegister,
                        target);
                }
                break;
            }
            case Kind::kConditional:
                WriteConditional(instruction, word, *DirectBranchTarget(instruction),
                                 plan.internal);
                break;
        }
        if (refusal_.empty() && cursor_->NextWord() != plan.firstWord + plan.words) {
            refusal_ = "the instruction at " +
                       OffsetText(static_cast<std::int64_t>(current_ - entry_)) +
                       " was not relocated as planned";
        }
    }

    std::span<const cs_insn> displaced_;
    std::uintptr_t entry_;
    std::size_t length_;
    std::uintptr_t trampoline_;
    std::vector<Plan> plans_;  // one per displaced instruction, in order
    bool backByBranch_ = false;
    std::size_t backWord_ = 0;  // where the jump back starts
    std::size_t backLiteral_ = 0;
    std::optional<Cursor> cursor_;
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

std::optional<DataReference> PcRelativeData(const cs_insn& instruction) {
    if (instruction.detail == nullptr) {
        return std::nullopt;
    }
    if (instruction.id == ARM64_INS_ADR) {
        return DataReference{static_cast<std::uintptr_t>(ImmediateOperand(instruction)->imm), 1,
                             false};
    }
    if (!IsLiteralLoad(instruction)) {
        return std::nullopt;
    }
    // Bytes read by opc for the integer loads (prfm reads nothing) and for the vector ones.
    static constexpr std::size_t kGeneralBytes[] = {4, 8, 4, 0};
    static constexpr std::size_t kVectorBytes[] = {4, 8, 16, 0};
    const Word word = ReadWord(instruction);
    const unsigned opc = word >> kLiteralOpcShift;
    const bool vector = ((word >> kLiteralVectorBit) & 1u) != 0;
    const std::size_t bytes = vector ? kVectorBytes[opc] : kGeneralBytes[opc];
    if (bytes == 0) {
        return std::nullopt;
    }
    return DataReference{static_cast<std::uintptr_t>(ImmediateOperand(instruction)->imm), bytes,
                         true};
}

RelocatedCode RelocateDisplaced(std::span<const cs_insn> displaced, std::uintptr_t entry,
                                std::size_t length, std::uintptr_t trampoline) {
    return Writer(displaced, entry, length, trampoline).Write();
}

}  // namespace zarn_loader::aarch64
