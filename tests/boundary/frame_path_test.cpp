// The frame path of the AArch64 library as built: DoPickupGlowing, HookOf_ProcessGame and
// every function of the library they reach by a direct call or jump hold no fused
// multiply-add, which would round once where the glow's arithmetic rounds twice.
#include "elf_file.h"

#include <capstone/capstone.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The build's own library, or the packed one the release script names.
const char* CheckedLibraryPath() {
    // An empty variable counts as unset, so a script can clear it without pointing the test at a
    // nameless file.
    const char* given = std::getenv("ORVALIS_CHECKED_UNSTRIPPED_PLUGIN");
    return given != nullptr && *given != '\0' ? given : ORVALIS_UNSTRIPPED_PLUGIN_PATH;
}

// The walk's starting points, given as parts of names because the symbol table holds mangled ones.
const char* const kRoots[] = {"DoPickupGlowing", "HookOf_ProcessGame"};
// Compared with the whole mnemonic: the first four are the scalar forms, fmla and fmls the vector
// ones.
const std::set<std::string> kFusedMnemonics = {"fmadd",  "fmsub", "fnmadd",
                                               "fnmsub", "fmla",  "fmls"};

// Finds the function whose half-open range covers the address: one at 0x1000 of size 0x40 covers
// 0x1000 to 0x103f. The result points into symbols, so the vector must outlive it; the walk also
// relies on these pointers to recognise functions it has seen.
const ElfSymbol* FunctionAt(const std::vector<ElfSymbol>& symbols, std::uint64_t address) {
    for (const ElfSymbol& symbol : symbols) {
        if (symbol.type == STT_FUNC && symbol.size > 0 && address >= symbol.value &&
            address < symbol.value + symbol.size) {
            return &symbol;
        }
    }
    return nullptr;
}

// The first match in table order wins, so part must be distinctive enough not to occur in another
// function's name.
const ElfSymbol* FunctionNamed(const std::vector<ElfSymbol>& symbols, const std::string& part) {
    for (const ElfSymbol& symbol : symbols) {
        if (symbol.type == STT_FUNC && symbol.size > 0 &&
            symbol.name.find(part) != std::string::npos) {
            return &symbol;
        }
    }
    return nullptr;
}

// The target of a direct branch or call, or 0.
std::uint64_t DirectTarget(const cs_insn& instruction) {
    // Capstone fills detail only with CS_OPT_DETAIL on; both tests set it before they disassemble.
    const cs_detail* detail = instruction.detail;
    bool branches = false;
    for (std::uint8_t i = 0; i < detail->groups_count; ++i) {
        branches = branches || detail->groups[i] == CS_GRP_JUMP || detail->groups[i] == CS_GRP_CALL;
    }
    // Without this test, the immediate of an ordinary instruction such as an add would be taken
    // for an address.
    if (!branches) return 0;
    for (std::uint8_t i = 0; i < detail->arm64.op_count; ++i) {
        if (detail->arm64.operands[i].type == ARM64_OP_IMM) {
            return static_cast<std::uint64_t>(detail->arm64.operands[i].imm);
        }
    }
    // An indirect branch (br, blr) has its target in a register and no immediate, so it ends up
    // here and the walk does not follow it.
    return 0;
}

TEST(FramePath, HoldsNoFusedMultiplyAdd) {
    std::string error;
    const std::unique_ptr<ElfFile> library = ElfFile::Open(CheckedLibraryPath(), &error);
    ASSERT_NE(library, nullptr) << error;
    const std::optional<std::vector<ElfSymbol>> symbols = library->Symbols(&error);
    ASSERT_TRUE(symbols.has_value()) << error;

    csh disassembler;
    ASSERT_EQ(cs_open(CS_ARCH_ARM64, CS_MODE_ARM, &disassembler), CS_ERR_OK);
    cs_option(disassembler, CS_OPT_DETAIL, CS_OPT_ON);

    // Breadth-first walk over the call graph: pending holds functions still to scan, visited those
    // already taken up. Both hold pointers into *symbols.
    std::deque<const ElfSymbol*> pending;
    for (const char* root : kRoots) {
        const ElfSymbol* function = FunctionNamed(*symbols, root);
        // A root that cannot be found must stop the test, or its part of the frame path would go
        // unchecked.
        ASSERT_NE(function, nullptr) << root;
        pending.push_back(function);
    }
    std::set<const ElfSymbol*> visited;
    std::size_t instructionCount = 0;
    std::ostringstream fused;
    while (!pending.empty()) {
        const ElfSymbol* function = pending.front();
        pending.pop_front();
        // Duplicates are dropped on removal, not on insertion: a function called from five places
        // may be queued five times but is scanned once. This also ends the walk when functions
        // call each other in a circle.
        if (!visited.insert(function).second) continue;
        const std::vector<unsigned char> bytes = library->FunctionBytes(*function);
        // FunctionBytes may come back empty; disassembling nothing would find nothing fused and
        // pass unnoticed.
        ASSERT_EQ(bytes.size(), function->size) << function->name;
        cs_insn* instructions = nullptr;
        // Passing the function's own address makes instruction addresses and branch targets
        // comparable with symbol values. The 0 sets no limit on the number of instructions.
        const std::size_t count =
            cs_disasm(disassembler, bytes.data(), bytes.size(), function->value, 0, &instructions);
        instructionCount += count;
        for (std::size_t i = 0; i < count; ++i) {
            const cs_insn& instruction = instructions[i];
            if (kFusedMnemonics.count(instruction.mnemonic) != 0) {
                fused << "  " << function->name << " +0x" << std::hex
                      << instruction.address - function->value << std::dec << ": "
                      << instruction.mnemonic << ' ' << instruction.op_str << '\n';
            }
            const std::uint64_t target = DirectTarget(instruction);
            // Branches inside the function need no following, since the loop scans its
            // instructions in sequence anyway. For a function at 0x1000 of size 0x40, target
            // 0x1020 stays and 0x1040 leaves.
            const bool leaves =
                target < function->value || target >= function->value + function->size;
            if (target != 0 && leaves) {
                // Tail calls made with a plain b are followed like bl. A target that no sized
                // function symbol covers is dropped.
                if (const ElfSymbol* callee = FunctionAt(*symbols, target)) {
                    pending.push_back(callee);
                }
            }
        }
        cs_free(instructions, count);
    }
    cs_close(&disassembler);

    std::string reached;
    for (const ElfSymbol* function : visited) reached += "  " + function->name + "\n";
    // The two roots alone give 2, so at least one callee must have been reached. Together with the
    // instruction count this keeps the test from passing because the walk stalled.
    EXPECT_GT(visited.size(), 2u) << "the walk follows the calls of the frame path:\n" << reached;
    EXPECT_GT(instructionCount, 200u);
    EXPECT_TRUE(fused.str().empty()) << "fused multiply-adds in the frame path:\n"
                                     << fused.str() << "functions walked:\n"
                                     << reached;
}

// Catches both ways a frame is set up: sp as a register operand, as in sub sp, sp, #32, and sp as
// a memory base, as in stp x29, x30, [sp, #-16]!.
bool TouchesTheStack(const cs_insn& instruction) {
    const cs_arm64& arm64 = instruction.detail->arm64;
    for (std::uint8_t i = 0; i < arm64.op_count; ++i) {
        const cs_arm64_op& operand = arm64.operands[i];
        if ((operand.type == ARM64_OP_REG && operand.reg == ARM64_REG_SP) ||
            (operand.type == ARM64_OP_MEM && operand.mem.base == ARM64_REG_SP)) {
            return true;
        }
    }
    return false;
}

// On entry x0 carries the first argument, so ldrb w8, [x0, #0x21] matches. Access through a copy
// of x0 in another register does not count.
bool LoadsTheFlagsByte(const cs_insn& instruction) {
    const cs_arm64& arm64 = instruction.detail->arm64;
    for (std::uint8_t i = 0; i < arm64.op_count; ++i) {
        const cs_arm64_op& operand = arm64.operands[i];
        if (operand.type == ARM64_OP_MEM && operand.mem.base == ARM64_REG_X0 &&
            operand.mem.disp == 0x21) {
            return true;
        }
    }
    return false;
}

// The dot in the prefix admits b.eq, b.ne and the like but leaves out the unconditional b and bl.
bool IsConditionalBranch(const std::string& mnemonic) {
    return mnemonic == "tbz" || mnemonic == "tbnz" || mnemonic == "cbz" || mnemonic == "cbnz" ||
           mnemonic.rfind("b.", 0) == 0;
}

// Most slots are empty: their whole cost is what DoPickupGlowing does before it tests the
// flags, so no frame set-up may come first.
TEST(FramePath, DoPickupGlowingTestsTheFlagsWithinEightInstructions) {
    std::string error;
    const std::unique_ptr<ElfFile> library = ElfFile::Open(CheckedLibraryPath(), &error);
    ASSERT_NE(library, nullptr) << error;
    const std::optional<std::vector<ElfSymbol>> symbols = library->Symbols(&error);
    ASSERT_TRUE(symbols.has_value()) << error;
    const ElfSymbol* function = FunctionNamed(*symbols, "DoPickupGlowing");
    ASSERT_NE(function, nullptr);
    const std::vector<unsigned char> bytes = library->FunctionBytes(*function);

    csh disassembler;
    ASSERT_EQ(cs_open(CS_ARCH_ARM64, CS_MODE_ARM, &disassembler), CS_ERR_OK);
    cs_option(disassembler, CS_OPT_DETAIL, CS_OPT_ON);
    cs_insn* instructions = nullptr;
    // The limit of 8 passed here is what enforces the test's bound; the loop below just runs
    // through what was decoded.
    const std::size_t count =
        cs_disasm(disassembler, bytes.data(), bytes.size(), function->value, 8, &instructions);
    std::ostringstream listing;
    bool loaded = false;
    // count stands for "no branch found", and the loop ends at the first conditional branch.
    std::size_t branch = count;
    for (std::size_t i = 0; i < count && branch == count; ++i) {
        const cs_insn& instruction = instructions[i];
        listing << "  " << instruction.mnemonic << ' ' << instruction.op_str << '\n';
        // Covers the branch and everything before it; stack use after the flag test is not
        // examined.
        EXPECT_FALSE(TouchesTheStack(instruction)) << "frame set-up before the flag test";
        loaded = loaded || LoadsTheFlagsByte(instruction);
        if (IsConditionalBranch(instruction.mnemonic)) branch = i;
    }
    // The instructions are released before the checks, which is possible because listing holds
    // copies of their text.
    cs_free(instructions, count);
    cs_close(&disassembler);
    // If nothing was decoded, loaded is false and branch equals count at 0, so both checks fail.
    EXPECT_TRUE(loaded) << "no load of the flags byte at 0x21:\n" << listing.str();
    EXPECT_LT(branch, count) << "no conditional branch in the first eight instructions:\n"
                             << listing.str();
}

}  // namespace
