#include "no_op_pad.h"

#include <algorithm>
#include <cstdint>

namespace zarn_loader {
namespace {

constexpr std::size_t kX86LongestInstruction = 15;
constexpr unsigned char kX86OneByteNoOp = 0x90;
constexpr unsigned char kX86OperandSizePrefix = 0x66;
constexpr unsigned char kX86CodeSegmentPrefix = 0x2E;
constexpr unsigned char kX86TwoByteEscape = 0x0F;
constexpr unsigned char kX86LongNoOp = 0x1F;
constexpr unsigned kModDisplacement8 = 1;
constexpr unsigned kModDisplacement32 = 2;
constexpr unsigned kModRegisterOperand = 3;
constexpr unsigned kRmWithSib = 4;
constexpr unsigned kRmRipRelative = 5;
constexpr unsigned kSibNoBase = 5;
constexpr std::size_t kDisplacement8Bytes = 1;
constexpr std::size_t kDisplacement32Bytes = 4;

constexpr std::uint32_t kAArch64NoOp = 0xD503201F;
constexpr std::size_t kAArch64InstructionBytes = 4;

bool IsX86NoOpPrefix(unsigned char byte) {
    return byte == kX86OperandSizePrefix || byte == kX86CodeSegmentPrefix;
}

// The bytes of the long no-op's operand from its ModRM byte on (ModRM, SIB, displacement);
// 0 for a form that is not the no-op: a register operand, or a reg field other than 0.
std::size_t LongNoOpOperandBytes(std::span<const unsigned char> operand) {
    if (operand.empty()) {
        return 0;
    }
    const auto modRm = static_cast<unsigned>(operand[0]);
    const unsigned mod = modRm >> 6;
    const unsigned reg = (modRm >> 3) & 7u;
    const unsigned rm = modRm & 7u;
    if (reg != 0 || mod == kModRegisterOperand) {
        return 0;
    }
    std::size_t bytes = 1;
    std::size_t displacement = mod == kModDisplacement8    ? kDisplacement8Bytes
                               : mod == kModDisplacement32 ? kDisplacement32Bytes
                                                           : 0;
    if (rm == kRmWithSib) {
        if (operand.size() < 2) {
            return 0;
        }
        const unsigned base = static_cast<unsigned>(operand[1]) & 7u;
        ++bytes;
        if (mod == 0 && base == kSibNoBase) {
            displacement = kDisplacement32Bytes;
        }
    } else if (mod == 0 && rm == kRmRipRelative) {
        displacement = kDisplacement32Bytes;
    }
    return bytes + displacement;
}

// The length of the no-op that begins the code: 0x90 or 0F 1F /0 with a memory operand,
// behind any 66 and 2E prefixes. 0 when the code begins with anything else or the no-op
// would run past its end.
std::size_t X86NoOpLength(std::span<const unsigned char> code) {
    const std::span<const unsigned char> instruction =
        code.first(std::min(code.size(), kX86LongestInstruction));
    std::size_t prefixes = 0;
    while (prefixes < instruction.size() && IsX86NoOpPrefix(instruction[prefixes])) {
        ++prefixes;
    }
    const std::span<const unsigned char> rest = instruction.subspan(prefixes);
    if (!rest.empty() && rest[0] == kX86OneByteNoOp) {
        return prefixes + 1;
    }
    if (rest.size() < 2 || rest[0] != kX86TwoByteEscape || rest[1] != kX86LongNoOp) {
        return 0;
    }
    const std::size_t operandBytes = LongNoOpOperandBytes(rest.subspan(2));
    const std::size_t length = prefixes + 2 + operandBytes;
    return operandBytes != 0 && length <= instruction.size() ? length : 0;
}

bool IsX86NoOpPad(std::span<const unsigned char> code) {
    while (!code.empty()) {
        const std::size_t length = X86NoOpLength(code);
        if (length == 0) {
            return false;
        }
        code = code.subspan(length);
    }
    return true;
}

// Words read little-endian whatever the machine that reads them.
bool IsAArch64NoOpPad(std::span<const unsigned char> code) {
    if (code.size() % kAArch64InstructionBytes != 0) {
        return false;
    }
    for (std::size_t offset = 0; offset < code.size(); offset += kAArch64InstructionBytes) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < kAArch64InstructionBytes; ++i) {
            word |= static_cast<std::uint32_t>(code[offset + i]) << (8 * i);
        }
        if (word != kAArch64NoOp) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsNoOpPad(InstructionSet set, std::span<const unsigned char> code) {
    if (code.empty()) {
        return false;
    }
    switch (set) {
        case InstructionSet::kX86_64:
            return IsX86NoOpPad(code);
        case InstructionSet::kAArch64:
            return IsAArch64NoOpPad(code);
    }
    return false;
}

}  // namespace zarn_loader
