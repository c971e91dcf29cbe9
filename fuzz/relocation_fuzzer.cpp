// The hook service's relocation against a CPU model. Random instructions at an entry are
// decoded as the service decodes them; when it accepts them, the original bytes and the
// trampoline run in Unicorn from the same registers and memory (the entry overwritten by
// its jump in the second run, as after a real hook), and must leave the displaced code at
// the same address with the same registers, flags and memory writes. Return addresses
// inside the trampoline map back to the original's; x16 and x17, which the platform lets
// a veneer clobber, are left out on AArch64. A refusal must name a reason that holds.
//
// Input: one byte giving the code's length, the code, then bytes that seed the registers
// and the memory. Built once per machine (RELOCATION_MACHINE_AARCH64 or x86_64).
#include "fuzz_check.h"
#include "native_code.h"

#include <capstone/capstone.h>
#include <unicorn/unicorn.h>

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

using fuzz::Require;

namespace {

#if defined(RELOCATION_MACHINE_AARCH64)
namespace machine = zarn_loader::aarch64;
constexpr cs_arch kDecoderArch = CS_ARCH_ARM64;
constexpr cs_mode kDecoderMode = CS_MODE_LITTLE_ENDIAN;
constexpr uc_arch kEmulatorArch = UC_ARCH_ARM64;
constexpr uc_mode kEmulatorMode = UC_MODE_ARM;
constexpr int kPc = UC_ARM64_REG_PC;
constexpr int kSp = UC_ARM64_REG_SP;
constexpr std::size_t kInstructionAlignment = 4;
#else
namespace machine = zarn_loader::x86_64;
constexpr cs_arch kDecoderArch = CS_ARCH_X86;
constexpr cs_mode kDecoderMode = CS_MODE_64;
constexpr uc_arch kEmulatorArch = UC_ARCH_X86;
constexpr uc_mode kEmulatorMode = UC_MODE_64;
constexpr int kPc = UC_X86_REG_RIP;
constexpr int kSp = UC_X86_REG_RSP;
constexpr std::size_t kInstructionAlignment = 1;
#endif

// The entry lies in a readable, executable region that PC-relative data may reach; the
// trampoline 64 MiB above it, within both machines' reach; data and stack elsewhere.
constexpr std::uint64_t kCodeRegion = 0x10000000;
constexpr std::uint64_t kCodeRegionBytes = 0x80000;
constexpr std::uint64_t kEntry = kCodeRegion + 0x40800;
constexpr std::uint64_t kTrampoline = kCodeRegion + 0x4000000;
constexpr std::uint64_t kTrampolineBytes = 0x1000;
constexpr std::uint64_t kData = 0x20000000;
constexpr std::uint64_t kDataBytes = 0x10000;
constexpr std::uint64_t kStack = kData + kDataBytes / 2;
// Where the hooked entry's jump leads in the second run: nowhere mapped.
constexpr std::uint64_t kReplacement = 0x30000000;
constexpr std::size_t kLongestCode = 64;
constexpr std::size_t kMostInstructions = 64;
constexpr std::size_t kTrampolineInstructionsEach = 4;  // the most one instruction becomes

constexpr std::size_t kReturnsBehindTheCode = 256;

void FillWithReturns(std::span<unsigned char> bytes) {
#if defined(RELOCATION_MACHINE_AARCH64)
    constexpr std::uint32_t kReturn = 0xD65F03C0;
    for (std::size_t i = 0; i + sizeof kReturn <= bytes.size(); i += sizeof kReturn) {
        std::memcpy(&bytes[i], &kReturn, sizeof kReturn);
    }
#else
    std::fill(bytes.begin(), bytes.end(), 0xC3);
#endif
}

struct Random {
    std::uint64_t state;
    std::uint64_t Next() {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// A register the runs must agree on, and how many bytes it holds.
struct Register {
    int id;
    std::size_t bytes;
};

std::vector<Register> ComparedRegisters() {
    std::vector<Register> registers;
#if defined(RELOCATION_MACHINE_AARCH64)
    for (int id = UC_ARM64_REG_X0; id <= UC_ARM64_REG_X28; ++id) {
        if (id != UC_ARM64_REG_X16 && id != UC_ARM64_REG_X17) {
            registers.push_back({id, 8});
        }
    }
    for (int id : {UC_ARM64_REG_X29, UC_ARM64_REG_X30, UC_ARM64_REG_SP, UC_ARM64_REG_NZCV}) {
        registers.push_back({id, 8});
    }
    for (int id = UC_ARM64_REG_Q0; id <= UC_ARM64_REG_Q31; ++id) {
        registers.push_back({id, 16});
    }
#else
    for (int id : {UC_X86_REG_RAX, UC_X86_REG_RBX, UC_X86_REG_RCX, UC_X86_REG_RDX, UC_X86_REG_RSI,
                   UC_X86_REG_RDI, UC_X86_REG_RBP, UC_X86_REG_RSP, UC_X86_REG_EFLAGS}) {
        registers.push_back({id, 8});
    }
    for (int id = UC_X86_REG_R8; id <= UC_X86_REG_R15; ++id) {
        registers.push_back({id, 8});
    }
    for (int id = UC_X86_REG_XMM0; id <= UC_X86_REG_XMM15; ++id) {
        registers.push_back({id, 16});
    }
#endif
    return registers;
}

// Instructions whose result the emulator makes up anew at every run (and ports it has no
// device behind), that may set the trap flag (the next instruction traps, and the jump back
// is one more in the trampoline), that store where the
// last instruction lay (the x87 environment's instruction pointer), or whose stores the
// emulator gets wrong (a nested enter stores the instruction's address), and branches whose
// width depends on the processor.
bool IsUnrepeatable(const cs_insn& instruction) {
#if defined(RELOCATION_MACHINE_AARCH64)
    switch (instruction.id) {
        case ARM64_INS_MRS:
        case ARM64_INS_MSR:
        case ARM64_INS_SYS:
        case ARM64_INS_SYSL:
        case ARM64_INS_SVC:
        case ARM64_INS_HVC:
        case ARM64_INS_SMC:
        case ARM64_INS_BRK:
        case ARM64_INS_HLT:
            return true;
        default:
            return false;
    }
#else
    const cs_detail& detail = *instruction.detail;
    for (std::uint8_t i = 0; i < detail.groups_count; ++i) {
        const std::uint8_t group = detail.groups[i];
        // A branch with an operand- or address-size prefix: its width differs between
        // processors and decoders.
        const bool branch = group == X86_GRP_JUMP || group == X86_GRP_CALL || group == X86_GRP_RET;
        // System instructions, which the emulator does not model.
        const bool system = group == X86_GRP_PRIVILEGE || group == X86_GRP_VM ||
                            group == X86_GRP_INT || group == X86_GRP_IRET;
        if ((branch && (detail.x86.prefix[2] == 0x66 || detail.x86.prefix[3] == 0x67)) || system) {
            return true;
        }
    }
    // A REX prefix followed by another prefix, on which decoders disagree.
    const auto isLegacyPrefix = [](unsigned char byte) {
        for (unsigned char prefix :
             {0xF0, 0xF2, 0xF3, 0x2E, 0x36, 0x3E, 0x26, 0x64, 0x65, 0x66, 0x67}) {
            if (byte == prefix) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i + 1 < instruction.size; ++i) {
        const unsigned char byte = instruction.bytes[i];
        const bool rex = (byte & 0xF0) == 0x40;
        if (!rex && !isLegacyPrefix(byte)) {
            break;
        }
        if (rex && isLegacyPrefix(instruction.bytes[i + 1])) {
            return true;
        }
    }
    // Shifts and rotates by CL, double shifts and rotates through carry: the emulator's
    // flags after them differ with where its blocks end, which the trampoline's jumps move.
    switch (instruction.id) {
        case X86_INS_SHLD:
        case X86_INS_SHRD:
        case X86_INS_RCL:
        case X86_INS_RCR:
            return true;
        case X86_INS_SHL:
        case X86_INS_SHR:
        case X86_INS_SAR:
        case X86_INS_SAL:
        case X86_INS_ROL:
        case X86_INS_ROR:
            for (std::uint8_t i = 0; i < detail.x86.op_count; ++i) {
                if (detail.x86.operands[i].type == X86_OP_REG &&
                    detail.x86.operands[i].reg == X86_REG_CL) {
                    return true;
                }
            }
            break;
        default:
            break;
    }
    switch (instruction.id) {
        case X86_INS_RDTSC:
        case X86_INS_RDTSCP:
        case X86_INS_RDRAND:
        case X86_INS_RDSEED:
        case X86_INS_CPUID:
        case X86_INS_SYSCALL:
        case X86_INS_INT:
        case X86_INS_INT3:
        case X86_INS_HLT:
        case X86_INS_IN:
        case X86_INS_OUT:
        case X86_INS_INSB:
        case X86_INS_INSW:
        case X86_INS_INSD:
        case X86_INS_OUTSB:
        case X86_INS_OUTSW:
        case X86_INS_OUTSD:
        case X86_INS_POPF:
        case X86_INS_POPFQ:
        case X86_INS_IRET:
        case X86_INS_IRETQ:
        case X86_INS_ENTER:
        case X86_INS_FNSAVE:
        case X86_INS_FNSTENV:
        case X86_INS_FXSAVE:
        case X86_INS_FXSAVE64:
        case X86_INS_XSAVE:
        case X86_INS_XSAVE64:
        case X86_INS_XSAVEC:
        case X86_INS_XSAVEC64:
        case X86_INS_XSAVEOPT:
        case X86_INS_XSAVEOPT64:
        case X86_INS_XSAVES:
        case X86_INS_XSAVES64:
            return true;
        default:
            return false;
    }
#endif
}

struct Write {
    std::uint64_t address;
    int size;
    std::int64_t value;
    bool operator==(const Write&) const = default;
};

struct Run {
    enum class End { kLeft, kFault, kNeverLeft } end = End::kNeverLeft;
    std::uint64_t exit = 0;
    uc_err error = UC_ERR_OK;
    std::uint64_t pc = 0;
    bool readJumpBytes = false;  // a load from the bytes the jump overwrites
    std::vector<std::vector<unsigned char>> registers;
    std::vector<Write> writes;
};

struct Watch {
    std::uint64_t begin;
    std::uint64_t end;
    std::size_t instructionsLeft;  // counted here: Unicorn's own count breaks its x86 code
    bool left = false;
    std::uint64_t exit = 0;
    std::vector<Write>* writes;
};

void OnCode(uc_engine* uc, std::uint64_t address, std::uint32_t, void* data) {
    auto* watch = static_cast<Watch*>(data);
    if (address < watch->begin || address >= watch->end) {
        watch->left = true;
        watch->exit = address;
        uc_emu_stop(uc);
    } else if (watch->instructionsLeft-- == 0) {
        uc_emu_stop(uc);
    }
}

bool OnJumpBytesRead(uc_engine*, uc_mem_type, std::uint64_t, int, std::int64_t, void* data) {
    *static_cast<bool*>(data) = true;
    return true;
}

bool OnWrite(uc_engine*, uc_mem_type, std::uint64_t address, int size, std::int64_t value,
             void* data) {
    static_cast<Watch*>(data)->writes->push_back({address, size, value});
    return true;
}

class Emulator {
public:
    Emulator() {
        Require(uc_open(kEmulatorArch, kEmulatorMode, &uc_) == UC_ERR_OK, "Unicorn opens");
        Require(uc_mem_map(uc_, kCodeRegion, kCodeRegionBytes, UC_PROT_READ | UC_PROT_EXEC) ==
                    UC_ERR_OK,
                "the code region maps");
        Require(uc_mem_map(uc_, kTrampoline, kTrampolineBytes, UC_PROT_READ | UC_PROT_EXEC) ==
                    UC_ERR_OK,
                "the trampoline maps");
        Require(uc_mem_map(uc_, kData, kDataBytes, UC_PROT_READ | UC_PROT_WRITE) == UC_ERR_OK,
                "the data maps");
        Random random{0xDA7A};
        std::vector<unsigned char> region(kCodeRegionBytes);
        for (std::size_t i = 0; i < region.size(); i += 8) {
            const std::uint64_t word = random.Next();
            std::memcpy(&region[i], &word, sizeof word);
        }
        uc_mem_write(uc_, kCodeRegion, region.data(), region.size());
        data_.resize(kDataBytes);
        for (std::size_t i = 0; i < data_.size(); i += 8) {
            const std::uint64_t word = random.Next();
            std::memcpy(&data_[i], &word, sizeof word);
        }
#if defined(RELOCATION_MACHINE_AARCH64)
        // The vector registers, for the literal loads into them.
        std::uint64_t cpacr = 3u << 20;
        uc_reg_write(uc_, UC_ARM64_REG_CPACR_EL1, &cpacr);
#endif
        // Every run starts from this state: nothing a run leaves (x87, segment bases,
        // vector upper halves) reaches the next.
        Require(uc_context_alloc(uc_, &initial_) == UC_ERR_OK &&
                    uc_context_save(uc_, initial_) == UC_ERR_OK,
                "the CPU's state is saved");
    }
    ~Emulator() {
        uc_context_free(initial_);
        uc_close(uc_);
    }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // The memory and registers every run starts from: the regions' fixed random bytes, the
    // code at the entry, and registers made from the seed.
    void Prepare(std::uint64_t seed, std::span<const unsigned char> code,
                 std::span<const unsigned char> trampoline, bool entryHooked) {
        Random random{seed};
        uc_context_restore(uc_, initial_);
        std::vector<unsigned char> window(kReturnsBehindTheCode);
        FillWithReturns(window);
        std::copy(code.begin(), code.end(), window.begin());
        if (entryHooked) {
            const std::vector<unsigned char> jump = machine::EntryJump(kReplacement);
            std::copy(jump.begin(), jump.end(), window.begin());
        }
        uc_mem_write(uc_, kEntry, window.data(), window.size());
        std::vector<unsigned char> page(kTrampolineBytes, 0);
        FillWithReturns(page);
        std::copy(trampoline.begin(), trampoline.end(), page.begin());
        uc_mem_write(uc_, kTrampoline, page.data(), page.size());
        uc_mem_write(uc_, kData, data_.data(), data_.size());
        uc_ctl_remove_cache(uc_, kEntry, kEntry + kReturnsBehindTheCode);
        uc_ctl_remove_cache(uc_, kTrampoline, kTrampoline + kTrampolineBytes);

        for (const Register& reg : ComparedRegisters()) {
            unsigned char value[16];
            for (std::size_t i = 0; i < sizeof value; i += 8) {
                std::uint64_t word = random.Next();
                // Most registers point into the data, so that loads and stores find memory.
                if (reg.bytes == 8 && (word & 3) != 0) {
                    word = kData + ((word >> 8) % (kDataBytes - 64) & ~std::uint64_t{7});
                }
                std::memcpy(value + i, &word, sizeof word);
            }
            uc_reg_write(uc_, reg.id, value);
        }
        std::uint64_t stack = kStack;
        uc_reg_write(uc_, kSp, &stack);
#if defined(RELOCATION_MACHINE_AARCH64)
        std::uint64_t flags = (random.Next() & 0xF) << 28;
        uc_reg_write(uc_, UC_ARM64_REG_NZCV, &flags);
        for (int id : {UC_ARM64_REG_X16, UC_ARM64_REG_X17}) {
            std::uint64_t scratch = random.Next();
            uc_reg_write(uc_, id, &scratch);
        }
#else
        std::uint64_t flags = (random.Next() & 0x8D5) | 0x2;
        uc_reg_write(uc_, UC_X86_REG_EFLAGS, &flags);
#endif
    }

    Run RunFrom(std::uint64_t begin, std::uint64_t end, std::size_t instructions) {
        Run run;
        Watch watch{begin, end, instructions, false, 0, &run.writes};
        uc_hook code = 0;
        uc_hook write = 0;
        uc_hook_add(uc_, &code, UC_HOOK_CODE, reinterpret_cast<void*>(OnCode), &watch, 1, 0);
        uc_hook_add(uc_, &write, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(OnWrite), &watch, 1, 0);
        uc_hook jumpRead = 0;
        uc_hook_add(uc_, &jumpRead, UC_HOOK_MEM_READ, reinterpret_cast<void*>(OnJumpBytesRead),
                    &run.readJumpBytes, kEntry, kEntry + machine::kEntryJumpBytes - 1);
        const uc_err error = uc_emu_start(uc_, begin, 0, 0, 0);
        uc_hook_del(uc_, code);
        uc_hook_del(uc_, write);
        uc_hook_del(uc_, jumpRead);
        std::uint64_t pc = 0;
        uc_reg_read(uc_, kPc, &pc);
        run.error = error;
        run.pc = pc;
        // A data fault counts as one even when the emulator reports it after the next
        // instruction's hook (an x87 store).
        const bool fetchFault = error == UC_ERR_FETCH_UNMAPPED || error == UC_ERR_FETCH_PROT;
        if (error == UC_ERR_OK && watch.left) {
            run.end = Run::End::kLeft;
            run.exit = watch.exit;
        } else if (fetchFault) {
            // A branch out to memory that is not code: it left, to where the PC points.
            run.end = Run::End::kLeft;
            run.exit = pc;
        } else if (error != UC_ERR_OK) {
            run.end = Run::End::kFault;
        }
        for (const Register& reg : ComparedRegisters()) {
            std::vector<unsigned char> value(16, 0);
            uc_reg_read(uc_, reg.id, value.data());
            value.resize(reg.bytes);
            run.registers.push_back(std::move(value));
        }
        return run;
    }

private:
    uc_engine* uc_ = nullptr;
    uc_context* initial_ = nullptr;
    std::vector<unsigned char> data_;  // what the data region holds at every start
};

Emulator& TheEmulator() {
    static Emulator emulator;
    return emulator;
}

// A value that points behind a relocated call in the trampoline means the place behind the
// original call.
std::uint64_t Mapped(std::uint64_t value, const zarn_loader::RelocatedCode& relocated) {
    if (value < kTrampoline || value >= kTrampoline + relocated.code.size()) {
        return value;
    }
    for (const zarn_loader::CopyEnd& end : relocated.ends) {
        if (value == kTrampoline + end.copy) {
            return kEntry + end.original;
        }
    }
    return value;
}

// A value of the trampoline's run agrees with the original's when it is the same, or when it
// is the trampoline's return address for the original's (a constant that happens to look
// like one is compared as it is).
bool Agrees(std::uint64_t original, std::uint64_t moved,
            const zarn_loader::RelocatedCode& relocated) {
    return moved == original || Mapped(moved, relocated) == original;
}

bool SameExit(const Run& original, const Run& moved, const zarn_loader::RelocatedCode& relocated) {
    return Agrees(original.exit, moved.exit, relocated);
}

bool SameRegisters(const Run& original, const Run& moved,
                   const zarn_loader::RelocatedCode& relocated) {
    for (std::size_t i = 0; i < original.registers.size(); ++i) {
        const std::vector<unsigned char>& a = original.registers[i];
        const std::vector<unsigned char>& b = moved.registers[i];
        std::uint64_t low[2] = {};
        std::memcpy(&low[0], a.data(), sizeof low[0]);
        std::memcpy(&low[1], b.data(), sizeof low[1]);
        const bool upperSame = std::equal(a.begin() + 8, a.end(), b.begin() + 8);
        if (!upperSame || !Agrees(low[0], low[1], relocated)) {
            return false;
        }
    }
    return true;
}

bool SameWrites(const Run& original, const Run& moved,
                const zarn_loader::RelocatedCode& relocated) {
    if (original.writes.size() != moved.writes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < original.writes.size(); ++i) {
        const Write& a = original.writes[i];
        const Write& b = moved.writes[i];
        const bool value = a.size == 8 ? Agrees(static_cast<std::uint64_t>(a.value),
                                                static_cast<std::uint64_t>(b.value), relocated)
                                       : a.value == b.value;
        if (a.address != b.address || a.size != b.size || !value) {
            return false;
        }
    }
    return true;
}

// "at +0x1c": the offset an instruction lies at, as the service's refusal names it.
std::optional<std::uint64_t> OffsetNamed(const std::string& refusal, const char* after) {
    const auto at = refusal.find(after);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::uint64_t offset = 0;
    char sign = 0;
    if (std::sscanf(refusal.c_str() + at + std::strlen(after), "%c0x%" SCNx64, &sign, &offset) !=
        2) {
        return std::nullopt;
    }
    return sign == '-' ? ~offset + 1 : offset;
}

const cs_insn* InstructionAt(std::span<const cs_insn> displaced, std::uint64_t offset) {
    for (const cs_insn& instruction : displaced) {
        if (instruction.address == kEntry + offset) {
            return &instruction;
        }
    }
    return nullptr;
}

// Each reason the service gives holds for the instruction it names.
void CheckRefusal(const std::string& refusal, std::span<const cs_insn> displaced,
                  std::uint64_t length) {
    const std::optional<std::uint64_t> offset = OffsetNamed(refusal, "at ");
    Require(offset.has_value(), "a refusal names the instruction");
    const cs_insn* instruction = InstructionAt(displaced, *offset);
    Require(instruction != nullptr, "the instruction a refusal names is a displaced one");
    if (refusal.find("bytes the jump overwrites") != std::string::npos) {
        const auto data = machine::PcRelativeData(*instruction);
        Require(data && data->address < kEntry + machine::kEntryJumpBytes &&
                    data->address + data->bytes > kEntry,
                "an instruction refused for the jump's bytes reaches into them");
        return;
    }
    if (refusal.find("targets the displaced code itself") != std::string::npos) {
        const auto target = machine::DirectBranchTarget(*instruction);
        Require(target && *target >= kEntry && *target < kEntry + length,
                "a call refused for its target calls into the displaced bytes");
        return;
    }
    if (refusal.find("targets the middle of a displaced instruction") != std::string::npos) {
        const auto target = machine::DirectBranchTarget(*instruction);
        Require(target && *target > kEntry && *target < kEntry + length &&
                    InstructionAt(displaced, *target - kEntry) == nullptr,
                "a branch refused for its target targets the middle of an instruction");
        return;
    }
    if (refusal.find("is out of the trampoline's reach") != std::string::npos) {
        const auto target = machine::DirectBranchTarget(*instruction);
        std::uint64_t reached = target ? *target : kTrampoline;
#if !defined(RELOCATION_MACHINE_AARCH64)
        const cs_x86& x86 = instruction->detail->x86;
        for (std::uint8_t i = 0; i < x86.op_count; ++i) {
            if (x86.operands[i].type == X86_OP_MEM && x86.operands[i].mem.base == X86_REG_RIP) {
                reached = instruction->address + instruction->size +
                          static_cast<std::uint64_t>(x86.operands[i].mem.disp);
            }
        }
#endif
        const std::uint64_t distance =
            reached > kTrampoline ? reached - kTrampoline : kTrampoline - reached;
        Require(distance >= (std::uint64_t{1} << 31) - kTrampolineBytes,
                "a target refused as out of reach is beyond a 32-bit displacement");
        return;
    }
    if (refusal.find("uses x17, which the relocated code needs") != std::string::npos) {
        const std::string operands = instruction->op_str;
        Require(
            operands.find("x17") != std::string::npos || operands.find("w17") != std::string::npos,
            "an instruction refused for x17 names it");
        return;
    }
    if (refusal.find("has a RIP-relative operand without a 32-bit displacement") !=
            std::string::npos ||
        refusal.find("is a relative branch of a kind the relocation does not take") !=
            std::string::npos ||
        refusal.find("has an EIP-relative operand, which cannot be moved") != std::string::npos ||
        refusal.find("has no form through a register") != std::string::npos) {
        return;  // a form of the instruction the rewriter does not take
    }
    Require(false, "a refusal gives one of the service's reasons");
}

// What a disagreement is about, on stderr before the broken promise ends the run.
void Explain(std::span<const cs_insn> displaced, const Run& original, const Run& moved,
             const zarn_loader::RelocatedCode& relocated) {
    for (const cs_insn& instruction : displaced) {
        std::fprintf(stderr, "  +0x%" PRIx64 "  %s %s\n", instruction.address - kEntry,
                     instruction.mnemonic, instruction.op_str);
    }
    std::fprintf(stderr, "  trampoline of %zu bytes\n", relocated.code.size());
    const char* ends[] = {"left", "fault", "never left"};
    for (const auto& [name, run] : {std::pair{"original", &original}, std::pair{"moved", &moved}}) {
        std::fprintf(stderr, "  %s: %s at 0x%" PRIx64 " (pc 0x%" PRIx64 ", %s), %zu writes\n", name,
                     ends[static_cast<int>(run->end)], run->exit, run->pc, uc_strerror(run->error),
                     run->writes.size());
    }
    for (std::size_t i = 0; i < original.writes.size() && i < moved.writes.size(); ++i) {
        const Write& a = original.writes[i];
        const Write& b = moved.writes[i];
        if (!(a == b)) {
            std::fprintf(stderr,
                         "  write %zu: %d bytes at 0x%" PRIx64 " = 0x%" PRIx64
                         " against %d at 0x%" PRIx64 " = 0x%" PRIx64 "\n",
                         i, a.size, a.address, static_cast<std::uint64_t>(a.value), b.size,
                         b.address, static_cast<std::uint64_t>(b.value));
            break;
        }
    }
    for (std::size_t i = 0; i < original.registers.size() && i < moved.registers.size(); ++i) {
        if (original.registers[i] != moved.registers[i]) {
            std::uint64_t a = 0;
            std::uint64_t b = 0;
            std::memcpy(&a, original.registers[i].data(), sizeof a);
            std::memcpy(&b, moved.registers[i].data(), sizeof b);
            std::fprintf(stderr, "  register %zu: 0x%" PRIx64 " against 0x%" PRIx64 "\n", i, a, b);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    std::size_t length = std::min<std::size_t>(data[0] % kLongestCode + 1, size - 1);
    length -= length % kInstructionAlignment;
    if (length < machine::kEntryJumpBytes) {
        return 0;
    }
    const std::span<const unsigned char> code(data + 1, length);
    std::uint64_t seed = 0x5EED;
    for (std::size_t i = 1 + length; i < size; ++i) {
        seed = seed * 131 + data[i];
    }

    csh decoder = 0;
    Require(cs_open(kDecoderArch, kDecoderMode, &decoder) == CS_ERR_OK, "Capstone opens");
    cs_option(decoder, CS_OPT_DETAIL, CS_OPT_ON);
    cs_insn* decoded = nullptr;
    const std::size_t count = cs_disasm(decoder, code.data(), code.size(), kEntry, 0, &decoded);
    // The displaced instructions, as the service takes them: whole, up to the jump's end.
    std::size_t displacedCount = 0;
    std::uint64_t displacedBytes = 0;
    while (displacedCount < count && displacedBytes < machine::kEntryJumpBytes) {
        displacedBytes += decoded[displacedCount++].size;
    }
    const std::span<const cs_insn> displaced(decoded, displacedCount);
    const bool decodable = displacedBytes >= machine::kEntryJumpBytes &&
                           std::none_of(displaced.begin(), displaced.end(), IsUnrepeatable);
    if (decodable) {
        std::string refusal = zarn_loader::FindReferenceIntoJump(
            displaced, kEntry, machine::kEntryJumpBytes, machine::PcRelativeData);
        zarn_loader::RelocatedCode relocated;
        if (refusal.empty()) {
            relocated = machine::RelocateDisplaced(displaced, kEntry, displacedBytes, kTrampoline);
            refusal = relocated.refusal;
        }
        if (!refusal.empty()) {
            CheckRefusal(refusal, displaced, displacedBytes);
        } else {
            Require(relocated.code.size() <= kTrampolineBytes, "the trampoline fits its page");
            Require(relocated.ends.size() == displaced.size(), "every copy's end is known");
            Emulator& emulator = TheEmulator();
            // Only the displaced bytes run: what follows them is returns in both runs.
            const std::span<const unsigned char> run = code.first(displacedBytes);
            emulator.Prepare(seed, run, {}, false);
            const Run original =
                emulator.RunFrom(kEntry, kEntry + displacedBytes, kMostInstructions);
            // A load through a computed address from the bytes the jump overwrites: no hook
            // service can see it coming, and none refuses it.
            if (original.end == Run::End::kLeft && !original.readJumpBytes) {
                emulator.Prepare(seed, run, relocated.code, true);
                Run moved = emulator.RunFrom(kTrampoline, kTrampoline + relocated.code.size(),
                                             kMostInstructions * kTrampolineInstructionsEach);
                const bool left = moved.end == Run::End::kLeft;
                const bool sameExit = SameExit(original, moved, relocated);
                const bool sameRegisters = SameRegisters(original, moved, relocated);
                const bool sameWrites = SameWrites(original, moved, relocated);
                if (!left || !sameExit || !sameRegisters || !sameWrites) {
                    Explain(displaced, original, moved, relocated);
                }
                Require(left, "the trampoline leaves as the original does, without a fault");
                Require(sameExit, "both leave to the same address");
                Require(sameRegisters, "both leave the same registers");
                Require(sameWrites, "both write the same memory");
            }
        }
    }
    cs_free(decoded, count);
    cs_close(&decoder);
    return 0;
}
