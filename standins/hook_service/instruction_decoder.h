// Capstone, opened for the machine the loader runs on, with the operands of every
// instruction it decodes.
#pragma once

#include <capstone/capstone.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace zarn_loader {

// The instructions decoded from one run of bytes; Capstone frees them with the object.
class Disassembly {
public:
    Disassembly() = default;
    Disassembly(cs_insn* instructions, std::size_t count);
    ~Disassembly();
    Disassembly(Disassembly&& other) noexcept;
    Disassembly& operator=(Disassembly&& other) noexcept;
    Disassembly(const Disassembly&) = delete;
    Disassembly& operator=(const Disassembly&) = delete;

    std::span<const cs_insn> Instructions() const { return {instructions_, count_}; }

private:
    cs_insn* instructions_ = nullptr;
    std::size_t count_ = 0;
};

class InstructionDecoder {
public:
    // skipData: bytes that are no instruction are stepped over instead of ending the run.
    explicit InstructionDecoder(bool skipData);
    ~InstructionDecoder();
    InstructionDecoder(const InstructionDecoder&) = delete;
    InstructionDecoder& operator=(const InstructionDecoder&) = delete;

    bool IsOpen() const { return open_; }

    // Decodes from the first byte on, as code at `address`, until the bytes end, `count`
    // instructions are decoded (0: no limit) or, without skipData, a byte is no instruction.
    Disassembly Decode(std::span<const unsigned char> code, std::uintptr_t address,
                       std::size_t count = 0) const;

private:
    csh handle_ = 0;
    bool open_ = false;
};

}  // namespace zarn_loader
