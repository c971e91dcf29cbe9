/*
 * Ties a Capstone handle, and the instruction arrays decoded with it, to objects that release
 * them. InstructionDecoder opens the handle for the machine this is built for, and Decode returns
 * a Disassembly that owns its array. After a failed open, Decode gives an empty result, so a
 * caller that must tell the two apart asks IsOpen.
 */
#include "instruction_decoder.h"

#include <utility>

namespace zarn_loader {
namespace {

#if defined(__x86_64__)
constexpr cs_arch kArchitecture = CS_ARCH_X86;
constexpr cs_mode kMode = CS_MODE_64;
#elif defined(__aarch64__)
constexpr cs_arch kArchitecture = CS_ARCH_ARM64;
constexpr cs_mode kMode = CS_MODE_LITTLE_ENDIAN;
#else
#error "The stand-in loader hooks x86_64 and AArch64 code only"
#endif

}  // namespace

Disassembly::Disassembly(cs_insn* instructions, std::size_t count)
    : instructions_(instructions), count_(count) {}

Disassembly::~Disassembly() {
    if (instructions_ != nullptr) {
        cs_free(instructions_, count_);
    }
}

// The source is left empty, so that the array is freed once.
Disassembly::Disassembly(Disassembly&& other) noexcept
    : instructions_(std::exchange(other.instructions_, nullptr)),
      count_(std::exchange(other.count_, 0)) {}

Disassembly& Disassembly::operator=(Disassembly&& other) noexcept {
    // Assigning an object to itself would otherwise free the array it still needs.
    if (this != &other) {
        if (instructions_ != nullptr) {
            cs_free(instructions_, count_);
        }
        instructions_ = std::exchange(other.instructions_, nullptr);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

InstructionDecoder::InstructionDecoder(bool skipData) {
    open_ = cs_open(kArchitecture, kMode, &handle_) == CS_ERR_OK;
    if (open_) {
        // Without this option Capstone leaves each instruction's detail null, and branch targets
        // could not be read.
        cs_option(handle_, CS_OPT_DETAIL, CS_OPT_ON);
        if (skipData) {
            cs_option(handle_, CS_OPT_SKIPDATA, CS_OPT_ON);
        }
    }
}

InstructionDecoder::~InstructionDecoder() {
    if (open_) {
        cs_close(&handle_);
    }
}

Disassembly InstructionDecoder::Decode(std::span<const unsigned char> code, std::uintptr_t address,
                                       std::size_t count) const {
    if (!open_ || code.empty()) {
        return {};
    }
    cs_insn* instructions = nullptr;
    const std::size_t decoded =
        cs_disasm(handle_, code.data(), code.size(), address, count, &instructions);
    // The result takes over the array; spans from Instructions are valid only while it lives.
    return {instructions, decoded};
}

}  // namespace zarn_loader
