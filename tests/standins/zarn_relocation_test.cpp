// The stand-in loader's hook over crafted entries, one per kind of position-dependent
// instruction: the code is written into an executable mapping, hooked with a replacement
// that calls the original, and called. The trampoline must give what the code gave before;
// entries that cannot be relocated are refused with the code left as it was.
#include "entry_hook.h"
#include "hook_journal.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using CraftedFn = std::int64_t (*)(std::int64_t);

constexpr std::size_t kHelperOffset = 0x40;  // a second function behind the hooked one
constexpr std::size_t kDataOffset = 0x100;   // a constant the code reads
constexpr std::size_t kFunctionBytes = kHelperOffset;
constexpr std::uint64_t kData = 0x1122334455667788;
constexpr std::int64_t kAddedByReplacement = 1000;

CraftedFn g_original = nullptr;

std::int64_t CallOriginalAndAdd(std::int64_t argument) {
    return g_original(argument) + kAddedByReplacement;
}

// A page of code, with the function at its start, the helper and the data behind it. It is
// never unmapped: the loader keeps its record of a hook for good, as code of the game stays.
class CraftedCode {
public:
    CraftedCode(const std::vector<unsigned char>& function,
                const std::vector<unsigned char>& helper) {
        void* mapping =
            mmap(nullptr, Bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = mapping == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapping);
        if (base_ == nullptr) {
            return;
        }
        std::copy(function.begin(), function.end(), base_);
        std::copy(helper.begin(), helper.end(), base_ + kHelperOffset);
        std::memcpy(base_ + kDataOffset, &kData, sizeof kData);
        mprotect(base_, Bytes(), PROT_READ | PROT_EXEC);
        __builtin___clear_cache(reinterpret_cast<char*>(base_),
                                reinterpret_cast<char*>(base_ + Bytes()));
    }
    CraftedCode(const CraftedCode&) = delete;
    CraftedCode& operator=(const CraftedCode&) = delete;

    bool Mapped() const { return base_ != nullptr; }
    std::uintptr_t Entry() const { return reinterpret_cast<std::uintptr_t>(base_); }
    std::uintptr_t Data() const { return Entry() + kDataOffset; }
    std::int64_t Call(std::int64_t argument) const {
        return reinterpret_cast<CraftedFn>(base_)(argument);
    }
    std::vector<unsigned char> Bytes(std::size_t count) const { return {base_, base_ + count}; }
    zarn_loader::FunctionExtent Extent() const { return {"crafted", Entry(), kFunctionBytes}; }

private:
    static std::size_t Bytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
    unsigned char* base_ = nullptr;
};

enum class Expect { kData, kDataAddress, kDataPage, kValue };

struct Call {
    std::int64_t argument;
    Expect expect;
    std::int64_t value;  // for kValue
};

struct RelocationCase {
    const char* name;
    std::vector<unsigned char> function;
    std::vector<unsigned char> helper;
    std::vector<Call> calls;
};

void PrintTo(const RelocationCase& c, std::ostream* out) {
    *out << c.name;
}

#if defined(__x86_64__)
std::vector<unsigned char> Code(std::initializer_list<unsigned char> bytes) {
    return bytes;
}

const std::vector<unsigned char> kReturn7 = Code({0xB8, 0x07, 0, 0, 0, 0xC3});   // mov eax, 7; ret
const std::vector<unsigned char> kReturn42 = Code({0xB8, 0x2A, 0, 0, 0, 0xC3});  // mov eax, 42; ret
const std::vector<unsigned char> kReturn1 = Code({0xB8, 0x01, 0, 0, 0, 0xC3});   // mov eax, 1; ret

const RelocationCase kRelocations[] = {
    // mov rax, [rip + 0xF9] (the data at 0x100); nops; ret
    {"RipRelativeLoad",
     Code({0x48, 0x8B, 0x05, 0xF9, 0x00, 0x00, 0x00, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
           0xC3}),
     {},
     {{0, Expect::kData, 0}}},
    // lea rax, [rip + 0xF9]
    {"RipRelativeAddress",
     Code({0x48, 0x8D, 0x05, 0xF9, 0x00, 0x00, 0x00, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
           0xC3}),
     {},
     {{0, Expect::kDataAddress, 0}}},
    // call helper (0x40); add rax, 5; nops; ret
    {"CallRel32",
     Code({0xE8, 0x3B, 0x00, 0x00, 0x00, 0x48, 0x83, 0xC0, 0x05, 0x90, 0x90, 0x90, 0x90, 0x90,
           0xC3}),
     kReturn7,
     {{0, Expect::kValue, 12}}},
    // jmp helper (0x40); the rest is never run
    {"JumpRel32",
     Code({0xE9, 0x3B, 0x00, 0x00, 0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,
           0xCC}),
     kReturn42,
     {{0, Expect::kValue, 42}}},
    // jmp short helper (0x40)
    {"JumpRel8",
     Code({0xEB, 0x3E, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}),
     kReturn42,
     {{0, Expect::kValue, 42}}},
    // test rdi, rdi; je helper (0x40, rel8); mov eax, 2; nops; ret
    {"ConditionalRel8",
     Code({0x48, 0x85, 0xFF, 0x74, 0x3B, 0xB8, 0x02, 0, 0, 0, 0x90, 0x90, 0x90, 0x90, 0xC3}),
     kReturn1,
     {{0, Expect::kValue, 1}, {5, Expect::kValue, 2}}},
    // test rdi, rdi; jne helper (0x40, rel32); mov eax, 2; nops; ret
    {"ConditionalRel32",
     Code({0x48, 0x85, 0xFF, 0x0F, 0x85, 0x37, 0, 0, 0, 0xB8, 0x02, 0, 0, 0, 0xC3}),
     kReturn1,
     {{0, Expect::kValue, 2}, {5, Expect::kValue, 1}}},
    // mov rcx, rdi; jrcxz helper (0x40); mov eax, 2; nops; ret: a branch with rel8 only
    {"ShortOnlyBranch",
     Code({0x48, 0x89, 0xF9, 0xE3, 0x3B, 0xB8, 0x02, 0, 0, 0, 0x90, 0x90, 0x90, 0x90, 0xC3}),
     kReturn1,
     {{0, Expect::kValue, 1}, {5, Expect::kValue, 2}}},
    // test rdi, rdi; jne 0xB; mov eax, 3; ret; 0xB: mov eax, 4; ret. The jne and both
    // returns are displaced: the jne must reach the copy of 0xB.
    {"BranchAmongDisplaced",
     Code({0x48, 0x85, 0xFF, 0x75, 0x06, 0xB8, 0x03, 0, 0, 0, 0xC3, 0xB8, 0x04, 0, 0, 0, 0xC3}),
     {},
     {{0, Expect::kValue, 3}, {1, Expect::kValue, 4}}},
    // A branch to the entry itself is a call of the hooked function, not one into the jump.
    // test rdi, rdi; jz 0x1b; sub rsp, 8; dec rdi; nop; nop; 0xe: call 0 (itself);
    // add rsp, 8; inc rax; ret; 0x1b: xor eax, eax; ret. Called with 0 it does not recurse.
    {"CallsItsOwnEntry",
     Code({0x48, 0x85, 0xFF, 0x74, 0x16, 0x48, 0x83, 0xEC, 0x08, 0x48,
           0xFF, 0xCF, 0x90, 0x90, 0xE8, 0xED, 0xFF, 0xFF, 0xFF, 0x48,
           0x83, 0xC4, 0x08, 0x48, 0xFF, 0xC0, 0xC3, 0x31, 0xC0, 0xC3}),
     {},
     {{0, Expect::kValue, 0}}},
    // mov eax, 7; test rdi, rdi; jz 0x13; nop; nop; nop; nop; 0xe: dec rdi; jmp 0 (a loop
    // back to the entry); 0x13: ret.
    {"LoopsBackToItsEntry",
     Code({0xB8, 0x07, 0,    0,    0,    0x48, 0x85, 0xFF, 0x74, 0x09,
           0x90, 0x90, 0x90, 0x90, 0x48, 0xFF, 0xCF, 0xEB, 0xED, 0xC3}),
     {},
     {{0, Expect::kValue, 7}}},
};

// Every condition of a 32-bit conditional jump keeps its own meaning in the trampoline:
// push rdi; popfq sets the flags from the argument, then jcc rel32 to the helper (which
// returns 1); not taken, mov eax, 2; nop; ret.
constexpr std::int64_t kCarry = 0x1, kParity = 0x4, kZero = 0x40, kSign = 0x80, kOverflow = 0x800;
struct ConditionCase {
    const char* name;
    unsigned char opcode;  // the second byte of 0F 8x
    std::vector<std::int64_t> taken;
    std::vector<std::int64_t> notTaken;
};
const ConditionCase kConditions[] = {
    {"Jo", 0x80, {kOverflow}, {0, kSign}},
    {"Jno", 0x81, {0, kSign}, {kOverflow}},
    {"Jb", 0x82, {kCarry}, {0, kZero}},
    {"Jae", 0x83, {0, kZero}, {kCarry}},
    {"Je", 0x84, {kZero}, {0, kCarry}},
    {"Jne", 0x85, {0, kCarry}, {kZero}},
    {"Jbe", 0x86, {kCarry, kZero}, {0, kSign}},
    {"Ja", 0x87, {0, kSign}, {kCarry, kZero}},
    {"Js", 0x88, {kSign, kSign | kOverflow}, {0, kOverflow}},
    {"Jns", 0x89, {0, kOverflow}, {kSign, kSign | kOverflow}},
    {"Jp", 0x8A, {kParity}, {0, kZero}},
    {"Jnp", 0x8B, {0, kZero}, {kParity}},
    {"Jl", 0x8C, {kSign, kOverflow}, {0, kSign | kOverflow}},
    {"Jge", 0x8D, {0, kSign | kOverflow}, {kSign, kOverflow}},
    {"Jle", 0x8E, {kZero, kSign, kOverflow}, {0, kSign | kOverflow}},
    {"Jg", 0x8F, {0, kSign | kOverflow}, {kZero, kSign, kOverflow}},
};
std::vector<RelocationCase> ConditionalRel32Cases() {
    std::vector<RelocationCase> cases;
    for (const ConditionCase& c : kConditions) {
        RelocationCase relocation{
            c.name,
            Code({0x57, 0x9D, 0x0F, c.opcode, 0x38, 0, 0, 0, 0xB8, 0x02, 0, 0, 0, 0x90, 0xC3}),
            kReturn1,
            {}};
        for (const std::int64_t flags : c.taken) {
            relocation.calls.push_back({flags, Expect::kValue, 1});
        }
        for (const std::int64_t flags : c.notTaken) {
            relocation.calls.push_back({flags, Expect::kValue, 2});
        }
        cases.push_back(std::move(relocation));
    }
    return cases;
}

struct RefusalCase {
    const char* name;
    std::vector<unsigned char> function;
    std::size_t functionBytes;
    const char* reason;  // a part of the refusal
};

const RefusalCase kRefusals[] = {
    // test rdi, rdi; nops; 0x20: je 0x4 (back into the displaced bytes); ret
    {"BranchBackIntoDisplacedBytes",
     Code({0x48, 0x85, 0xFF, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
           0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
           0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x74, 0xE2, 0xC3}),
     0x23, "the instruction at +0x20 branches back to +0x4, into the 14 bytes the jump displaces"},
    // test rdi, rdi; then 0x06, which is no instruction in 64-bit code
    {"UndecodableInstruction",
     Code({0x48, 0x85, 0xFF, 0x06, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
           0xC3}),
     15, "Capstone cannot decode the instruction at +0x3"},
    // mov eax, 1; ret: six bytes are no room for the jump
    {"ShorterThanTheJump", kReturn1, 6, "it is 6 bytes long, too short for the 14-byte jump"},
    // mov rax, [rip - 7]: reads its own first bytes, which the jump overwrites
    {"RipRelativeReadOfTheJump",
     Code({0x48, 0x8B, 0x05, 0xF9, 0xFF, 0xFF, 0xFF, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
           0xC3}),
     15, "the instruction at +0x0 reads +0x0, in the 14 bytes the jump overwrites"},
    // nop; mov eax, [rip - 0x9]: a four-byte read from -0x2, whose last two bytes are the jump's
    {"RipRelativeReadAcrossTheEntry",
     Code({0x90, 0x8B, 0x05, 0xF7, 0xFF, 0xFF, 0xFF, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
           0xC3}),
     15, "the instruction at +0x1 reads -0x2, in the 14 bytes the jump overwrites"},
    // call +0x5; pop rax: the return address read as data would be the trampoline's
    {"CallIntoTheDisplacedCode",
     Code({0xE8, 0, 0, 0, 0, 0x58, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xC3}), 15,
     "the call at +0x0 targets the displaced code itself, so its return address would lie in "
     "the trampoline"},
    // xbegin +0x6: a relative branch that is neither jmp, call nor jcc
    {"TransactionBegin",
     Code({0xC7, 0xF8, 0, 0, 0, 0, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xC3}), 15,
     "the instruction at +0x0 (xbegin) is a relative branch of a kind the relocation does not "
     "take"},
    // mov rax, [eip + 0]: an address-size prefix cuts the address to 32 bits
    {"EipRelativeOperand",
     Code({0x67, 0x48, 0x8B, 0x05, 0, 0, 0, 0, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xC3}), 15,
     "the instruction at +0x0 has an EIP-relative operand, which cannot be moved"},
    // nop x3; lea rax, [rip + 0]: the address of +0xa, inside the jump
    {"RipRelativeAddressInTheJump",
     Code({0x90, 0x90, 0x90, 0x48, 0x8D, 0x05, 0x00, 0x00, 0x00, 0x00, 0x90, 0x90, 0x90, 0x90,
           0xC3}),
     15, "the instruction at +0x3 takes the address of +0xa, in the 14 bytes the jump overwrites"},
};
#elif defined(__aarch64__)
std::vector<unsigned char> Code(std::initializer_list<std::uint32_t> words) {
    std::vector<unsigned char> code(words.size() * 4);
    std::memcpy(code.data(), std::data(words), code.size());
    return code;
}

constexpr std::uint32_t kNop = 0xD503201F;
constexpr std::uint32_t kRet = 0xD65F03C0;
constexpr std::uint32_t kMovX0Is2 = 0xD2800040;
const std::vector<unsigned char> kReturn7 = Code({0xD28000E0, kRet});   // mov x0, #7; ret
const std::vector<unsigned char> kReturn42 = Code({0xD2800540, kRet});  // mov x0, #42; ret
const std::vector<unsigned char> kReturn1 = Code({0xD2800020, kRet});   // mov x0, #1; ret

const RelocationCase kRelocations[] = {
    // adr x0, data (0x100)
    {"Adr", Code({0x10000800, kNop, kNop, kNop, kRet}), {}, {{0, Expect::kDataAddress, 0}}},
    // adrp x0, the page behind this one
    {"Adrp", Code({0xB0000000, kNop, kNop, kNop, kRet}), {}, {{0, Expect::kDataPage, 0}}},
    // b helper (0x40)
    {"Branch", Code({0x14000010, kNop, kNop, kNop, kRet}), kReturn42, {{0, Expect::kValue, 42}}},
    // stp x29, x30, [sp, #-16]!; bl helper (0x40); add x0, x0, #5; nop; ldp x29, x30, [sp], #16;
    // ret
    {"BranchWithLink",
     Code({0xA9BF7BFD, 0x9400000F, 0x91001400, kNop, 0xA8C17BFD, kRet}),
     kReturn7,
     {{0, Expect::kValue, 12}}},
    // cmp x0, #0; b.eq helper (0x40); mov x0, #2; nop; ret
    {"BranchOnCondition",
     Code({0xF100001F, 0x540001E0, kMovX0Is2, kNop, kRet}),
     kReturn1,
     {{0, Expect::kValue, 1}, {5, Expect::kValue, 2}}},
    // cbz x0, helper (0x40); mov x0, #2; nop; nop; ret
    {"CompareZero",
     Code({0xB4000200, kMovX0Is2, kNop, kNop, kRet}),
     kReturn1,
     {{0, Expect::kValue, 1}, {3, Expect::kValue, 2}}},
    // cbnz x0, helper (0x40); mov x0, #2; nop; nop; ret
    {"CompareNonZero",
     Code({0xB5000200, kMovX0Is2, kNop, kNop, kRet}),
     kReturn1,
     {{0, Expect::kValue, 2}, {3, Expect::kValue, 1}}},
    // tbz w0, #1, helper (0x40); mov x0, #2; nop; nop; ret
    {"TestBitZero",
     Code({0x36080200, kMovX0Is2, kNop, kNop, kRet}),
     kReturn1,
     {{1, Expect::kValue, 1}, {2, Expect::kValue, 2}}},
    // tbnz x0, #33, helper (0x40); mov x0, #2; nop; nop; ret: a bit number above 31
    {"TestHighBitNonZero",
     Code({0xB7080200, kMovX0Is2, kNop, kNop, kRet}),
     kReturn1,
     {{std::int64_t{1} << 33, Expect::kValue, 1}, {2, Expect::kValue, 2}}},
    // ldr x0, data (0x100)
    {"LoadLiteral64", Code({0x58000800, kNop, kNop, kNop, kRet}), {}, {{0, Expect::kData, 0}}},
    // ldr w0, data: the low 32 bits
    {"LoadLiteral32",
     Code({0x18000800, kNop, kNop, kNop, kRet}),
     {},
     {{0, Expect::kValue, 0x55667788}}},
    // ldrsw x0, data + 4: the high word, 0x11223344, sign-extended (positive)
    {"LoadLiteralSigned",
     Code({0x98000820, kNop, kNop, kNop, kRet}),
     {},
     {{0, Expect::kValue, 0x11223344}}},
    // ldr d0, data; fmov x0, d0; nop; nop; ret
    {"LoadLiteralVector",
     Code({0x5C000800, 0x9E660000, kNop, kNop, kRet}),
     {},
     {{0, Expect::kData, 0}}},
    // adr x1, data; ldr x0, [x1], #8: a post-indexed load, whose immediate is no label
    {"PostIndexedLoad",
     Code({0x10000801, 0xF8408420, kNop, kNop, kRet}),
     {},
     {{0, Expect::kData, 0}}},
    // prfm pldl1keep, data; mov x0, #2; nop; nop; ret
    {"PrefetchLiteral",
     Code({0xD8000800, kMovX0Is2, kNop, kNop, kRet}),
     {},
     {{0, Expect::kValue, 2}}},
    // prfm pldl1keep, data; nop; nop; nop; ret: the prefetch's operation field (0) is no
    // register, so x0 still holds the argument.
    {"PrefetchLiteralKeepsX0",
     Code({0xD8000800, kNop, kNop, kNop, kRet}),
     {},
     {{5, Expect::kValue, 5}}},
    // mov x1, x0; prfm pldl1strm, data; mov x0, x1; nop; ret: nor does x1 change under an
    // operation field of 1.
    {"PrefetchLiteralKeepsX1",
     Code({0xAA0003E1, 0xD80007E1, 0xAA0103E0, kNop, kRet}),
     {},
     {{9, Expect::kValue, 9}}},
    // tbnz x0, #0, 0xc; mov x0, #3; ret; 0xc: mov x0, #4; ret. The tbnz and the first
    // return are displaced: the tbnz must reach the copy of 0xc.
    {"BranchAmongDisplaced",
     Code({0x37000060, 0xD2800060, kRet, 0xD2800080, kRet}),
     {},
     {{0, Expect::kValue, 3}, {1, Expect::kValue, 4}}},
};

struct RefusalCase {
    const char* name;
    std::vector<unsigned char> function;
    std::size_t functionBytes;
    const char* reason;
};

const RefusalCase kRefusals[] = {
    // nops; 0x10: cbz x0, 0x8 (back into the displaced bytes); ret
    {"BranchBackIntoDisplacedBytes", Code({kNop, kNop, kNop, kNop, 0xB4FFFFC0, kRet}), 24,
     "the instruction at +0x10 branches back to +0x8, into the 16 bytes the jump displaces"},
    // nop; then a word that is no instruction
    {"UndecodableInstruction", Code({kNop, 0x00000000, kNop, kNop, kRet}), 20,
     "Capstone cannot decode the instruction at +0x4"},
    {"ShorterThanTheJump", kReturn1, 8, "it is 8 bytes long, too short for the 16-byte jump"},
    // ldr x0, +0x8: a literal that the jump's target word overwrites
    {"LoadLiteralFromTheJump", Code({0x58000040, kNop, kNop, kNop, kRet}), 20,
     "the instruction at +0x0 reads +0x8, in the 16 bytes the jump overwrites"},
    // nop; ldr x0, +0xc: eight bytes from +0xc, the first four the jump's
    {"LoadLiteralAcrossTheJumpEnd", Code({kNop, 0x58000040, kNop, kNop, kRet}), 20,
     "the instruction at +0x4 reads +0xc, in the 16 bytes the jump overwrites"},
    // ldr q0, -0x8: sixteen bytes from before the entry into it
    {"VectorLiteralAcrossTheEntry", Code({0x9CFFFFC0, kNop, kNop, kNop, kRet}), 20,
     "the instruction at +0x0 reads -0x8, in the 16 bytes the jump overwrites"},
    // bl +0x4; mov x0, x30: the return address read as data would be the trampoline's
    {"CallIntoTheDisplacedCode", Code({0x94000001, 0xAA1E03E0, kNop, kNop, kRet}), 20,
     "the call at +0x0 targets the displaced code itself, so its return address would lie in "
     "the trampoline"},
    // mov x17, #5; b +0x40: the branch out goes through x17, which holds the code's own value
    {"ScratchRegisterInUse", Code({0xD28000B1, 0x1400000F, kNop, kNop, kRet}), 20,
     "the instruction at +0x0 uses x17, which the relocated code needs as its scratch register"},
    // nop; adr x0, +0x4: the address of the entry's second word
    {"AdrIntoTheJump", Code({kNop, 0x10000000, kNop, kNop, kRet}), 20,
     "the instruction at +0x4 takes the address of +0x4, in the 16 bytes the jump overwrites"},
};
#endif

std::int64_t Expected(const Call& call, const CraftedCode& code) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    switch (call.expect) {
        case Expect::kData:
            return static_cast<std::int64_t>(kData);
        case Expect::kDataAddress:
            return static_cast<std::int64_t>(code.Data());
        case Expect::kDataPage:
            return static_cast<std::int64_t>(code.Entry() + page);
        case Expect::kValue:
            return call.value;
    }
    return 0;
}

class ZarnRelocation : public ::testing::TestWithParam<RelocationCase> {};

TEST_P(ZarnRelocation, TrampolineRunsTheDisplacedCodeAsBefore) {
    const RelocationCase& c = GetParam();
    const CraftedCode code(c.function, c.helper);
    ASSERT_TRUE(code.Mapped());
    for (const Call& call : c.calls) {
        ASSERT_EQ(code.Call(call.argument), Expected(call, code))
            << "the crafted code itself, argument " << call.argument;
    }
    const std::size_t journalBefore = zarn_loader::HookJournal().size();
    const auto replacement = reinterpret_cast<std::uintptr_t>(&CallOriginalAndAdd);
    const zarn_loader::HookResult result =
        zarn_loader::HookEntry(code.Entry(), replacement, code.Extent());
    ASSERT_EQ(result.refusal, "");
    ASSERT_NE(result.original, 0u);
    g_original = reinterpret_cast<CraftedFn>(result.original);

    for (const Call& call : c.calls) {
        EXPECT_EQ(code.Call(call.argument), Expected(call, code) + kAddedByReplacement)
            << "argument " << call.argument;
    }
    const std::vector<zarn_loader::HookRecord> journal = zarn_loader::HookJournal();
    ASSERT_EQ(journal.size(), journalBefore + 1);
    EXPECT_EQ(journal.back().address, code.Entry());
    EXPECT_EQ(journal.back().replacement, replacement);
    EXPECT_EQ(journal.back().original, result.original);
    EXPECT_EQ(journal.back().order, 1);
    EXPECT_EQ(journal.back().function, "crafted");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZarnRelocation, ::testing::ValuesIn(kRelocations),
                         [](const auto& info) { return std::string(info.param.name); });
#if defined(__x86_64__)
INSTANTIATE_TEST_SUITE_P(ConditionalRel32, ZarnRelocation,
                         ::testing::ValuesIn(ConditionalRel32Cases()),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class ZarnRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ZarnRefusal, LeavesTheCodeAsItWas) {
    const RefusalCase& c = GetParam();
    const CraftedCode code(c.function, {});
    ASSERT_TRUE(code.Mapped());
    const std::size_t journalBefore = zarn_loader::HookJournal().size();
    const zarn_loader::HookResult result =
        zarn_loader::HookEntry(code.Entry(), reinterpret_cast<std::uintptr_t>(&CallOriginalAndAdd),
                               {"crafted", code.Entry(), c.functionBytes});
    EXPECT_EQ(result.original, 0u);
    EXPECT_NE(result.refusal.find(c.reason), std::string::npos) << result.refusal;
    EXPECT_EQ(code.Bytes(c.function.size()), c.function);
    EXPECT_EQ(zarn_loader::HookJournal().size(), journalBefore);
}

INSTANTIATE_TEST_SUITE_P(Entries, ZarnRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A second replacement with an original of its own, for two hooks in one piece of code.
std::int64_t (*g_secondOriginal)(std::int64_t) = nullptr;
std::int64_t CallOriginalAndDouble(std::int64_t argument) {
    return g_secondOriginal(argument) * 2;
}

// Two hooks whose displaced bytes would overlap, in either order: the second is refused and
// the first keeps working.
struct OverlapCase {
    const char* name;
    std::size_t firstOffset;
    std::size_t secondOffset;
    const char* reason;
};

#if defined(__x86_64__)
// Twenty nops, mov eax, 7; ret: every byte up to +0x14 starts an instruction.
std::vector<unsigned char> NopsThenReturn7() {
    return Code({0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
                 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xB8, 0x07, 0,    0,    0,    0xC3});
}
const OverlapCase kOverlaps[] = {
    {"EntryThenInside", 0, 4, "it lies in the bytes that the hook of crafted displaced"},
    {"InsideThenEntry", 4, 0, "displaced bytes cover +0x4, the entry of the hook of crafted"},
};
#elif defined(__aarch64__)
// Five nops, mov x0, #7; ret.
std::vector<unsigned char> NopsThenReturn7() {
    return Code({kNop, kNop, kNop, kNop, kNop, 0xD28000E0, kRet});
}
const OverlapCase kOverlaps[] = {
    {"EntryThenInside", 0, 4, "it lies in the bytes that the hook of crafted displaced"},
    {"InsideThenEntry", 4, 0, "displaced bytes cover +0x4, the entry of the hook of crafted"},
};
#endif

void PrintTo(const OverlapCase& c, std::ostream* out) {
    *out << c.name;
}

class ZarnOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(ZarnOverlap, SecondHookIsRefusedAndTheFirstStillRuns) {
    const OverlapCase& c = GetParam();
    const std::vector<unsigned char> function = NopsThenReturn7();
    const CraftedCode code(function, {});
    ASSERT_TRUE(code.Mapped());
    const zarn_loader::FunctionExtent extent{"crafted", code.Entry(), function.size()};
    const auto replacement = reinterpret_cast<std::uintptr_t>(&CallOriginalAndAdd);
    const zarn_loader::HookResult first =
        zarn_loader::HookEntry(code.Entry() + c.firstOffset, replacement, extent);
    ASSERT_EQ(first.refusal, "");
    g_original = reinterpret_cast<CraftedFn>(first.original);
    const std::vector<unsigned char> hooked = code.Bytes(function.size());

    const zarn_loader::HookResult second =
        zarn_loader::HookEntry(code.Entry() + c.secondOffset, replacement, extent);
    EXPECT_EQ(second.original, 0u);
    EXPECT_NE(second.refusal.find(c.reason), std::string::npos) << second.refusal;
    EXPECT_EQ(code.Bytes(function.size()), hooked);
    EXPECT_EQ(code.Call(0), 7 + kAddedByReplacement);
}

INSTANTIATE_TEST_SUITE_P(Orders, ZarnOverlap, ::testing::ValuesIn(kOverlaps),
                         [](const auto& info) { return std::string(info.param.name); });

// Two hooks close together are refused only when one's displaced bytes reach the other's
// entry: the first hook adds 1000, the second doubles, and a call runs through both. Each
// hook's function ends where the other's begins, so that neither decodes the other's jump.
struct HookPlace {
    std::size_t offset;
    std::size_t bytes;  // its function's, from the offset
};
struct NeighbourCase {
    const char* name;
    std::vector<unsigned char> function;
    HookPlace first;
    HookPlace second;
    const char* refusal;  // empty: both hooks are taken
    std::int64_t value;   // what a call gives with both hooks, or with the first alone
};

#if defined(__x86_64__)
// Twelve nops and mov eax, 7, which a hook of the entry displaces whole (17 bytes, three
// more than its jump); falling through to +0x11: mov eax, 5, nine nops, ret. Each part sets
// what it returns itself, as no register outlives a replacement.
std::vector<unsigned char> LongDisplacementThenReturn5() {
    return Code({0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
                 0x90, 0xB8, 0x07, 0,    0,    0,    0xB8, 0x05, 0,    0,    0,
                 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xC3});
}
const NeighbourCase kNeighbours[] = {
    {"InsideTheLongerDisplacement",
     LongDisplacementThenReturn5(),
     {0, 32},
     {16, 16},
     "it lies in the bytes that the hook of crafted displaced",
     5 + kAddedByReplacement},
    {"JustBehindTheDisplacement",
     LongDisplacementThenReturn5(),
     {0, 17},
     {17, 15},
     "",
     5 * 2 + kAddedByReplacement},
    {"EntryJustBeforeTheOther",
     LongDisplacementThenReturn5(),
     {17, 15},
     {0, 17},
     "",
     (5 + kAddedByReplacement) * 2},
};
#elif defined(__aarch64__)
// Four nops, mov x0, #7 at +0x10, nop, nop, ret.
const NeighbourCase kNeighbours[] = {
    {"JustBehindTheDisplacement",
     Code({kNop, kNop, kNop, kNop, 0xD28000E0, kNop, kNop, kRet}),
     {0, 16},
     {16, 16},
     "",
     7 * 2 + kAddedByReplacement},
    {"EntryJustBeforeTheOther",
     Code({kNop, kNop, kNop, kNop, 0xD28000E0, kNop, kNop, kRet}),
     {16, 16},
     {0, 16},
     "",
     (7 + kAddedByReplacement) * 2},
};
#endif

void PrintTo(const NeighbourCase& c, std::ostream* out) {
    *out << c.name;
}

class ZarnNeighbour : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(ZarnNeighbour, SecondHookIsRefusedOnlyWhereTheBytesOverlap) {
    const NeighbourCase& c = GetParam();
    const CraftedCode code(c.function, {});
    ASSERT_TRUE(code.Mapped());
    const auto hook = [&code](const HookPlace& place, auto* replacement) {
        const std::uintptr_t entry = code.Entry() + place.offset;
        return zarn_loader::HookEntry(entry, reinterpret_cast<std::uintptr_t>(replacement),
                                      {"crafted", entry, place.bytes});
    };
    const zarn_loader::HookResult first = hook(c.first, &CallOriginalAndAdd);
    ASSERT_EQ(first.refusal, "");
    g_original = reinterpret_cast<CraftedFn>(first.original);

    const zarn_loader::HookResult second = hook(c.second, &CallOriginalAndDouble);
    if (std::string_view(c.refusal).empty()) {
        ASSERT_EQ(second.refusal, "");
        g_secondOriginal = reinterpret_cast<CraftedFn>(second.original);
    } else {
        EXPECT_EQ(second.original, 0u);
        EXPECT_NE(second.refusal.find(c.refusal), std::string::npos) << second.refusal;
    }
    EXPECT_EQ(code.Call(0), c.value);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ZarnNeighbour, ::testing::ValuesIn(kNeighbours),
                         [](const auto& info) { return std::string(info.param.name); });

#if defined(__x86_64__)
// A second hook in a function hooked already scans the function as it runs now: the first
// jump's target word is data, here bytes that would read as a short jump into the second
// hook's bytes, whatever address the first replacement happens to have.
TEST(ZarnScan, TargetWordOfAnEarlierJumpIsNoInstruction) {
    const CraftedCode code(LongDisplacementThenReturn5(), {});
    ASSERT_TRUE(code.Mapped());
    const zarn_loader::FunctionExtent whole{"crafted", code.Entry(), 32};
    // EB 0A at +0x6: a jump to +0x12, inside the 14 bytes from +0x11 that the second takes.
    const std::uintptr_t readsAsShortJump = 0x0AEB;
    ASSERT_EQ(zarn_loader::HookEntry(code.Entry(), readsAsShortJump, whole).refusal, "");
    const zarn_loader::HookResult second = zarn_loader::HookEntry(
        code.Entry() + 0x11, reinterpret_cast<std::uintptr_t>(&CallOriginalAndDouble), whole);
    EXPECT_EQ(second.refusal, "");
    EXPECT_NE(second.original, 0u);
}
#endif

// Chaining a replacement in front of itself would make its original the replacement again.
TEST(ZarnChain, ReplacementThatTheEntryRunsAlreadyIsRefused) {
    const CraftedCode code(kRelocations[0].function, {});
    ASSERT_TRUE(code.Mapped());
    const auto replacement = reinterpret_cast<std::uintptr_t>(&CallOriginalAndAdd);
    const zarn_loader::HookResult first =
        zarn_loader::HookEntry(code.Entry(), replacement, code.Extent());
    ASSERT_EQ(first.refusal, "");
    g_original = reinterpret_cast<CraftedFn>(first.original);
    const std::size_t journalBefore = zarn_loader::HookJournal().size();

    const zarn_loader::HookResult again =
        zarn_loader::HookEntry(code.Entry(), replacement, code.Extent());
    EXPECT_EQ(again.original, 0u);
    EXPECT_EQ(again.refusal, "its replacement is the function its entry runs already");
    EXPECT_EQ(zarn_loader::HookJournal().size(), journalBefore);
    EXPECT_EQ(code.Call(0), Expected(kRelocations[0].calls[0], code) + kAddedByReplacement);
}

}  // namespace
