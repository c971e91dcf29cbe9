// The stand-in loader's pad check takes the no-ops that g++ and clang lay out for a
// patchable entry, on either target, and nothing else: not a hooked entry, not a no-op
// cut off by the pad's end, not another instruction among the no-ops.
#include "no_op_pad.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using zarn_loader::InstructionSet;
using zarn_loader::IsNoOpPad;
using Bytes = std::vector<unsigned char>;

// Parts keep their order and an empty part adds nothing, so the result's length is the sum of the
// parts: kNop1 to kNop5 and another kNop1 give 1+2+3+4+5+1 = 16 bytes.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// Copies whole parts, so the length is part.size() times the count: four kArmNop are 16 bytes. A
// count of 0 gives an empty pad.
Bytes Repeat(const Bytes& part, std::size_t times) {
    Bytes repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated.insert(repeated.end(), part.begin(), part.end());
    }
    return repeated;
}

const Bytes kNop1 = {0x90};
const Bytes kNop2 = {0x66, 0x90};
// From here on the byte after 0F 1F (ModRM) sets the length. 00 has neither a SIB byte nor a
// displacement, which leaves 3 bytes.
const Bytes kNop3 = {0x0F, 0x1F, 0x00};
// ModRM 40 announces a one-byte displacement: 2+1+1 = 4.
const Bytes kNop4 = {0x0F, 0x1F, 0x40, 0x00};
// ModRM 44 asks for a SIB byte as well as the one-byte displacement: 2+1+1+1 = 5.
const Bytes kNop5 = {0x0F, 0x1F, 0x44, 0x00, 0x00};
const Bytes kNop6 = {0x66, 0x0F, 0x1F, 0x44, 0x00, 0x00};
// ModRM 80 announces a four-byte displacement: 2+1+4 = 7.
const Bytes kNop7 = {0x0F, 0x1F, 0x80, 0x00, 0x00, 0x00, 0x00};
// ModRM 84 adds a SIB byte to the four-byte displacement: 2+1+1+4 = 8.
const Bytes kNop8 = {0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kNop9 = {0x66, 0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kGnuNop10 = {0x66, 0x2E, 0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00};
// Seven prefixes (six 66 and one 2E) before the 8-byte form make 15 bytes, the most that an x86
// instruction may have.
const Bytes kGnuNop15 = {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x2E, 0x0F,
                         0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00};
// What clang 14 lays out for patchable_function_entry(16, 0), displacements and all.
const Bytes kClangPad = {0x2E, 0x66, 0x0F, 0x1F, 0x84, 0x00, 0x00, 0x02,
                         0x00, 0x00, 0x66, 0x0F, 0x1F, 0x44, 0x00, 0x08};
// movabs r11, imm64; jmp r11; three one-byte no-ops: a pad that is hooked already.
const Bytes kX86Hooked = {0x49, 0xBB, 0x00, 0x10, 0x40, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x41, 0xFF, 0xE3, 0x90, 0x90, 0x90};

// The word D503201F, stored with its low byte first.
const Bytes kArmNop = {0x1F, 0x20, 0x03, 0xD5};
// The word D65F03C0, a whole and valid instruction, so a pad that holds it can be refused only for
// what the word says, not for its length.
const Bytes kArmReturn = {0xC0, 0x03, 0x5F, 0xD6};
// ldr x16, #8; br x16; .quad replacement
const Bytes kArmHooked = {0x50, 0x00, 0x00, 0x58, 0x00, 0x02, 0x1F, 0xD6,
                          0x00, 0x10, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00};

struct PadCase {
    const char* name;
    InstructionSet set;
    // The whole pad: the check is handed no separate length, so the end of this vector is the
    // pad's end.
    Bytes code;
    bool accepted;
};

TEST(NoOpPad, TakesTheNoOpsCompilersLayOutAndRefusesAnythingElse) {
    constexpr InstructionSet x86 = InstructionSet::kX86_64;
    constexpr InstructionSet arm = InstructionSet::kAArch64;
    // Apart from the two empty pads and the 15-byte AArch64 one, each pad is 16 bytes long, so a
    // refusal comes from the content and not from an odd size. Keep that sum when adding a case:
    // the RIP-relative form takes 2+1+4 = 7 bytes and the SIB without base 2+1+1+4 = 8, and a
    // one-byte no-op fills the rest.
    const PadCase cases[] = {
        {"x86_64: sixteen one-byte no-ops, as g++ lays out the pad", x86, Repeat(kNop1, 16), true},
        {"x86_64: clang's pad", x86, kClangPad, true},
        {"x86_64: the lengths 1 to 5 and a one-byte no-op", x86,
         Join({kNop1, kNop2, kNop3, kNop4, kNop5, kNop1}), true},
        {"x86_64: the lengths 6, 7 and 3", x86, Join({kNop6, kNop7, kNop3}), true},
        {"x86_64: two of length 8", x86, Join({kNop8, kNop8}), true},
        {"x86_64: lengths 9 and 7", x86, Join({kNop9, kNop7}), true},
        {"x86_64: the assembler's 10 bytes and a 6", x86, Join({kGnuNop10, kNop6}), true},
        {"x86_64: the longest no-op, 15 bytes, and a one-byte one", x86, Join({kGnuNop15, kNop1}),
         true},
        {"x86_64: a RIP-relative operand and a SIB without base", x86,
         Join({{0x0F, 0x1F, 0x05, 0x00, 0x00, 0x00, 0x00},
               {0x0F, 0x1F, 0x04, 0x25, 0x00, 0x00, 0x00, 0x00},
               kNop1}),
         true},

        {"x86_64: nothing at all", x86, {}, false},
        {"x86_64: a return among the no-ops", x86,
         Join({Repeat(kNop1, 8), {0xC3}, Repeat(kNop1, 7)}), false},
        {"x86_64: an entry hooked already", x86, kX86Hooked, false},
        {"x86_64: pause (F3 90) is no no-op", x86, Join({{0xF3, 0x90}, Repeat(kNop1, 14)}), false},
        {"x86_64: 0F 1F with a register operand", x86,
         Join({{0x0F, 0x1F, 0xC0}, Repeat(kNop1, 13)}), false},
        {"x86_64: 0F 1F with a reg field other than 0", x86,
         Join({{0x0F, 0x1F, 0x48, 0x00}, Repeat(kNop1, 12)}), false},
        {"x86_64: a prefetch hint (0F 18)", x86, Join({{0x0F, 0x18, 0x00}, Repeat(kNop1, 13)}),
         false},
        {"x86_64: the pad ends inside a long no-op", x86,
         Join({Repeat(kNop1, 12), {0x0F, 0x1F, 0x44, 0x00}}), false},
        {"x86_64: the pad ends inside the escape", x86, Join({Repeat(kNop1, 15), {0x0F}}), false},
        {"x86_64: fifteen prefixes make a 16-byte instruction", x86,
         Join({Repeat({0x66}, 15), kNop1}), false},
        {"x86_64: prefixes alone", x86, Repeat({0x66}, 16), false},
        {"x86_64: AArch64 no-ops", x86, Repeat(kArmNop, 4), false},

        {"AArch64: four NOP words", arm, Repeat(kArmNop, 4), true},
        {"AArch64: nothing at all", arm, {}, false},
        {"AArch64: a return among the NOPs", arm, Join({Repeat(kArmNop, 2), kArmReturn, kArmNop}),
         false},
        {"AArch64: an entry hooked already", arm, kArmHooked, false},
        {"AArch64: NOP words in the wrong byte order", arm, Repeat({0xD5, 0x03, 0x20, 0x1F}, 4),
         false},
        {"AArch64: the pad ends inside a word", arm, Join({Repeat(kArmNop, 3), {0x1F, 0x20, 0x03}}),
         false},
        {"AArch64: x86_64 no-ops", arm, Repeat(kNop1, 16), false},
    };
    for (const PadCase& c : cases) {
        // The trace lasts for one pass of the loop, so a failure names its own case; EXPECT_EQ
        // then lets the remaining cases run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsNoOpPad(c.set, c.code), c.accepted);
    }
}

}  // namespace
