/*
 * Calls the setters of a single entry and checks its text, its integer and float readings, the
 * text sent to the loader and the store's save flag. A setter that stores updates all three
 * fields, makes one set call and marks the store as needing a save, without saving. Entries come
 * from FreshEntry zeroed and not yet loaded, so the first setter call on one stores whatever the
 * value. The tables hold setter closures, which lets one loop mix value types, even within one
 * case.
 */
#include <orvalis/config.h>

#include "config_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using fake_zarn::Calls;
using fake_zarn::Op;

using Setter = std::function<void(ConfigEntry&)>;

Setter Int(int value) {
    return [=](ConfigEntry& e) { e.SetInt(value); };
}
Setter Float(float value) {
    return [=](ConfigEntry& e) { e.SetFloat(value); };
}
Setter Bool(bool value) {
    return [=](ConfigEntry& e) { e.SetBool(value); };
}
// The text is captured as a std::string, so the closure owns it and c_str() stays valid for the
// call.
Setter String(std::string text) {
    return [=](ConfigEntry& e) { e.SetString(text.c_str()); };
}
Setter Colour(rgba_t colour, bool asFractions) {
    return [=](ConfigEntry& e) { e.SetColor(colour, asFractions); };
}

constexpr float kInf = std::numeric_limits<float>::infinity();

using ConfigEntrySetterTest = ConfigFixture;

// What counts as unchanged depends on the second setter. SetInt(7) after "7abc" is skipped because
// the integer reading is already 7, though the texts differ. SetBool(true) after SetInt(2) stores,
// because true is written as 1 and 2 is not 1. NaN never equals itself, so it stores again, and so
// does a repeated colour.
struct SkipCase {
    const char* name;
    Setter first;
    Setter second;
    bool secondStores;
};

// The first call on a new entry always stores, even when it matches the zeroed fields;
// after it, an unchanged value is skipped, compared in the form the setter writes.
const SkipCase kSkipCases[] = {
    {"IntZeroTwice", Int(0), Int(0), false},
    {"IntChanged", Int(5), Int(6), true},
    {"StringEmptyTwice", String(""), String(""), false},
    {"StringSame", String("abc"), String("abc"), false},
    {"StringChanged", String("abc"), String("abd"), true},
    {"FloatZeroTwice", Float(0.0f), Float(0.0f), false},
    {"FloatNegativeZeroEqualsZero", Float(0.0f), Float(-0.0f), false},
    {"FloatSame", Float(1.5f), Float(1.5f), false},
    {"FloatChanged", Float(1.5f), Float(1.25f), true},
    {"FloatNaNAlwaysStores", Float(kNaN), Float(kNaN), true},
    {"BoolFalseTwice", Bool(false), Bool(false), false},
    {"BoolChanged", Bool(true), Bool(false), true},
    {"ColourAlwaysStores", Colour(0xFF0080FFu, false), Colour(0xFF0080FFu, false), true},
    {"BoolAfterIntOfOne", Int(1), Bool(true), false},
    {"BoolAfterIntOfTwo", Int(2), Bool(true), true},
    {"IntAfterStringOfItsText", String("7"), Int(7), false},
    {"IntAfterStringWithSameLeadingNumber", String("7abc"), Int(7), false},
    {"FloatAfterIntOfSameValue", Int(2), Float(2.0f), false},
    {"StringAfterIntOfSameText", Int(42), String("42"), false},
};

TEST_F(ConfigEntrySetterTest, SkipsOnlyUnchangedValuesOfALoadedEntry) {
    for (const SkipCase& c : kSkipCases) {
        SCOPED_TRACE(c.name);
        fake_zarn::ClearCalls();
        Store().bNeedsSave = false;
        ConfigEntry entry = FreshEntry();

        c.first(entry);
        ASSERT_EQ(CallsOf(Op::kSetConfigValue).size(), 1u);
        EXPECT_TRUE(entry.bLoaded);
        EXPECT_TRUE(Store().bNeedsSave);

        // Cleared between the two calls, so that the flag checked below can only come from the
        // second.
        Store().bNeedsSave = false;
        // A copy, since szValue is the entry's own buffer and the second setter may overwrite it.
        const std::string valueBefore = entry.szValue;
        c.second(entry);
        // The calls are not cleared after the first setter, so the count includes its one set
        // call.
        EXPECT_EQ(CallsOf(Op::kSetConfigValue).size(), c.secondStores ? 2u : 1u);
        EXPECT_EQ(Store().bNeedsSave, c.secondStores);
        if (!c.secondStores) {
            EXPECT_EQ(entry.szValue, valueBefore);
        }
        EXPECT_EQ(SaveCount(), 0u) << "setters leave saving to the store";
    }
}

struct TextFormCase {
    const char* name;
    Setter set;
    const char* text;
    int intValue;
    float floatValue;
};

// Colours put red in the lowest byte, so 0xFF0080FF is written as 255 128 0 255, or as fractions
// with 128 / 255 rounded to 0.502. Both forms leave the red byte as the number: the fraction text
// starts with 1.000, yet the readings are 255. INT_MAX has no exact float, so its float reading
// rounds up to 2147483648.
const TextFormCase kTextFormCases[] = {
    {"IntNegative", Int(-42), "-42", -42, -42.0f},
    {"IntMinimum", Int(INT_MIN), "-2147483648", INT_MIN, -2147483648.0f},
    {"IntMaximumRoundsInFloat", Int(INT_MAX), "2147483647", INT_MAX, 2147483648.0f},
    {"FloatSixDecimals", Float(1.5f), "1.500000", 1, 1.5f},
    {"FloatWidenedBeforePrinting", Float(0.1f), "0.100000", 0, 0.1f},
    {"FloatNegativeTruncatesTowardZero", Float(-2.75f), "-2.750000", -2, -2.75f},
    {"BoolTrue", Bool(true), "1", 1, 1.0f},
    {"BoolFalse", Bool(false), "0", 0, 0.0f},
    {"ColourWholeFormKeepsRedAlone", Colour(0xFF0080FFu, false), "255 128 0 255", 255, 255.0f},
    {"ColourFractionForm", Colour(0xFF0080FFu, true), "1.000 0.502 0.000 1.000", 255, 255.0f},
    {"ColourFractionOfThirtyTwo", Colour(0x00002000u, true), "0.000 0.125 0.000 0.000", 0, 0.0f},
    {"StringLeadingNumberRead", String("12.75abc"), "12.75abc", 12, 12.75f},
    {"StringWithoutNumberReadsZero", String("abc"), "abc", 0, 0.0f},
    {"StringLeadingSpacesSkipped", String("  -3.5"), "  -3.5", -3, -3.5f},
};

TEST_F(ConfigEntrySetterTest, WritesEachKindInItsTextForm) {
    for (const TextFormCase& c : kTextFormCases) {
        SCOPED_TRACE(c.name);
        fake_zarn::ClearCalls();
        ConfigEntry entry = FreshEntry();

        c.set(entry);

        EXPECT_STREQ(entry.szValue, c.text);
        EXPECT_EQ(entry.nIntValue, c.intValue);
        EXPECT_EQ(entry.fFloatValue, c.floatValue);
        EXPECT_EQ(Calls(), std::vector{SetCall(c.text)});
    }
}

TEST_F(ConfigEntrySetterTest, StoreStepUsesTheOwnersHandleAndTheEntrysNames) {
    // Names other than the fixture's defaults show that the call carries the entry's own section
    // and key.
    ConfigEntry entry = FreshEntry("Colors", "Health");
    entry.SetInt(9);
    EXPECT_EQ(Calls(), std::vector{SetCall("Colors", "Health", "9")});
}

// Converting NaN or an out-of-range float to int with a plain cast is undefined in C++, so these
// cases pin down a defined result. Floats just below 2 to the 31st lie 128 apart, which makes
// 2147483520 the largest one that still fits an int.
struct IntReadingCase {
    const char* name;
    float value;
    int expected;
};

// What the device's conversion gives: NaN is 0, beyond the range its nearest end.
const IntReadingCase kIntReadingCases[] = {
    {"NaN", kNaN, 0},
    {"NegativeNaN", -kNaN, 0},
    {"PlusInfinity", kInf, INT_MAX},
    {"MinusInfinity", -kInf, INT_MIN},
    {"TenBillion", 1e10f, INT_MAX},
    {"MinusTenBillion", -1e10f, INT_MIN},
    {"TwoToThe31", 2147483648.0f, INT_MAX},
    {"LargestFloatBelowTwoToThe31", 2147483520.0f, 2147483520},
    {"MinusTwoToThe31", -2147483648.0f, INT_MIN},
    {"PositiveFraction", 2.9f, 2},
    {"NegativeFraction", -2.9f, -2},
    {"BelowOne", 0.999f, 0},
};

TEST_F(ConfigEntrySetterTest, SetFloatGivesEveryFloatAnIntegerReading) {
    for (const IntReadingCase& c : kIntReadingCases) {
        SCOPED_TRACE(c.name);
        ConfigEntry entry = FreshEntry();
        entry.SetFloat(c.value);
        EXPECT_EQ(entry.nIntValue, c.expected);
    }
}

TEST_F(ConfigEntrySetterTest, SetFloatOfNaNKeepsNaNAndWritesItsText) {
    ConfigEntry entry = FreshEntry();
    entry.SetFloat(kNaN);
    // NaN compares unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(entry.fFloatValue));
    EXPECT_STREQ(entry.szValue, "nan");
}

// keptLength counts the characters of text that must survive; intValue is read from those alone.
// 380 spaces and "45" make exactly 382, so both digits stay.
struct CutCase {
    const char* name;
    std::string text;
    std::size_t keptLength;
    int intValue;
};

// 381 spaces before "45": the cut keeps only the "4", and the readings see the cut text.
const CutCase kCutCases[] = {
    {"FitsWhole", std::string(380, ' ') + "45", 382, 45},
    {"CutTo382", std::string(381, ' ') + "45", 382, 4},
    {"FourHundredCharacters", std::string(381, ' ') + "4" + std::string(18, '5'), 382, 4},
};

TEST_F(ConfigEntrySetterTest, SetStringKeeps382CharactersAndReadsTheCutText) {
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.name);
        fake_zarn::ClearCalls();
        ConfigEntry entry = FreshEntry();
        // The x fill makes a missing terminator visible, where a zeroed buffer would hide it.
        std::memset(entry.szValue, 'x', sizeof(entry.szValue));

        entry.SetString(c.text.c_str());

        const std::string kept = c.text.substr(0, c.keptLength);
        EXPECT_EQ(std::string(entry.szValue), kept);
        // The std::string above stops at the first NUL and says nothing of the field's last byte,
        // which is zero here only if SetString wrote it.
        EXPECT_EQ(entry.szValue[sizeof(entry.szValue) - 1], '\0');
        EXPECT_EQ(entry.nIntValue, c.intValue);
        // The kept texts hold whole numbers, so both readings must agree.
        EXPECT_EQ(entry.fFloatValue, static_cast<float>(c.intValue));
        EXPECT_EQ(Calls(), std::vector{SetCall(kept)});
    }
}

struct GetStringCase {
    const char* name;
    std::size_t size;
    std::string expected;  // the buffer's first size bytes
};

// The explicit lengths keep the NUL inside each expected string, so its size is the number of
// bytes that may change. Size 4 leaves room for "abc" and a NUL; size 9 still changes only 7
// bytes, as the rest is not padded.
const GetStringCase kGetStringCases[] = {
    {"SizeZeroWritesNothing", 0, ""},
    {"SizeOneWritesOnlyNul", 1, std::string(1, '\0')},
    {"CutKeepsSizeMinusOne", 4, std::string("abc\0", 4)},
    {"ExactFit", 7, std::string("abcdef\0", 7)},
    {"LargerCopiesTextAndNul", 9, std::string("abcdef\0", 7)},
};

TEST_F(ConfigEntrySetterTest, GetStringFillsAtMostTheGivenSizeAndTerminates) {
    for (const GetStringCase& c : kGetStringCases) {
        SCOPED_TRACE(c.name);
        ConfigEntry entry = FreshEntry();
        entry.SetString("abcdef");
        char buffer[16];
        std::memset(buffer, '#', sizeof(buffer));

        entry.GetString(buffer, c.size);

        // Built with a length, so an embedded NUL is compared too; for size zero it is empty and
        // the loop below checks the whole buffer.
        const std::string written(buffer, c.expected.size());
        EXPECT_EQ(written, c.expected);
        // Nothing past what was written is touched.
        for (std::size_t i = c.expected.size(); i < sizeof(buffer); ++i) {
            EXPECT_EQ(buffer[i], '#') << "at " << i;
        }
    }
}

}  // namespace
