/*
 * Reads keys through the store's typed getters and checks the result, the loader calls and the
 * save flag. A present int, float, bool or string costs one get and leaves the flag alone; a
 * present colour is also handed back to the loader, and a pending save is then made. An absent key
 * has its default written and saved at once. Closures turn each result into text so that one table
 * can hold reads of several types, and the table of absent keys serves again to check that written
 * defaults read back unchanged.
 */
#include <orvalis/config.h>

#include "config_fixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using fake_zarn::Calls;
using fake_zarn::Op;

using ConfigReadTest = ConfigFixture;

// Results as exact texts, so a table can hold reads of every type.
std::string Text(int value) {
    return std::to_string(value);
}
std::string Text(bool value) {
    return value ? "true" : "false";
}
std::string Text(float value) {
    char text[64];
    // Hexadecimal form loses no bits, so two texts agree only when the floats do; a form with six
    // decimals would merge close values.
    std::snprintf(text, sizeof(text), "%a", static_cast<double>(value));
    return text;
}
// Without this overload a const char* would convert to bool and read as "true" or "false".
std::string Text(const char* value) {
    return value == nullptr ? "(null)" : value;
}
// Has its own name because an rgba_t matches no Text overload exactly; the prefix keeps a colour
// from passing for a plain number.
std::string ColourText(rgba_t value) {
    return "colour " + std::to_string(value);
}

using Read = std::function<std::string(Config&)>;

Read ReadInt(int fallback) {
    return [=](Config& s) { return Text(s.GetInt(kKey, fallback, kSection)); };
}
Read ReadFloat(float fallback) {
    return [=](Config& s) { return Text(s.GetFloat(kKey, fallback, kSection)); };
}
Read ReadBool(bool fallback) {
    return [=](Config& s) { return Text(s.GetBool(kKey, fallback, kSection)); };
}
Read ReadString(const char* fallback) {
    return [=](Config& s) { return Text(s.GetString(kKey, fallback, kSection)); };
}
Read ReadColour(rgba_t fallback) {
    return [=](Config& s) { return ColourText(s.GetColor(kKey, fallback, kSection)); };
}

// Booleans go through the integer reading: "true" and "0.9" both give 0 and so false, while "-1"
// gives true. The float text "1e39" is valid as a double but becomes infinity when narrowed.
struct ReadPresentCase {
    const char* name;
    const char* stored;
    Read read;
    std::string expected;
};

// A present text is converted whatever it holds; the default plays no part.
const ReadPresentCase kReadPresentCases[] = {
    {"IntLeadingNumber", "12abc", ReadInt(5), Text(12)},
    {"IntNoNumber", "abc", ReadInt(5), Text(0)},
    {"IntNegative", "-7", ReadInt(5), Text(-7)},
    {"IntOfDecimal", "3.9", ReadInt(5), Text(3)},
    {"FloatDecimal", "2.5", ReadFloat(1.0f), Text(2.5f)},
    {"FloatNarrowedFromDouble", "0.1", ReadFloat(1.0f), Text(0.1f)},
    {"FloatNoNumber", "abc", ReadFloat(1.0f), Text(0.0f)},
    {"FloatBeyondFloatRange", "1e39", ReadFloat(1.0f),
     Text(std::numeric_limits<float>::infinity())},
    {"BoolWordTrueIsZero", "true", ReadBool(true), Text(false)},
    {"BoolTwo", "2", ReadBool(false), Text(true)},
    {"BoolMinusOne", "-1", ReadBool(false), Text(true)},
    {"BoolZero", "0", ReadBool(true), Text(false)},
    {"BoolFractionIsZero", "0.9", ReadBool(true), Text(false)},
    {"String", "some text", ReadString("fallback"), "some text"},
};

TEST_F(ConfigReadTest, PresentKeyIsConvertedWithoutWritingOrSaving) {
    for (const ReadPresentCase& c : kReadPresentCases) {
        SCOPED_TRACE(c.name);
        fake_zarn::Reset();
        fake_zarn::PresetValue(kSection, kKey, c.stored);
        // Even a pending save is left for later.
        Store().bNeedsSave = true;

        EXPECT_EQ(c.read(Store()), c.expected);

        // The lone get shows that nothing was written back or saved.
        EXPECT_EQ(Calls(), std::vector{GetCall(kSection, kKey, c.stored)});
        EXPECT_TRUE(Store().bNeedsSave);
    }
}

struct ReadAbsentCase {
    const char* name;
    Read read;
    const char* written;
    std::string expected;
};

// A colour is written from its lowest byte up, red first: 0x80402010 becomes 16 32 64 128. The
// long float texts show the float's real value, which for 1e20f is 100000002004087734272.
const ReadAbsentCase kReadAbsentCases[] = {
    {"Int", ReadInt(128), "128", Text(128)},
    {"IntMinimum", ReadInt(INT_MIN), "-2147483648", Text(INT_MIN)},
    {"Float", ReadFloat(1.5f), "1.500000", Text(1.5f)},
    {"FloatWidenedBeforePrinting", ReadFloat(0.1f), "0.100000", Text(0.1f)},
    // Longer than 23 characters: written whole, so the stored number is the default.
    {"FloatTenToThe20", ReadFloat(1e20f), "100000002004087734272.000000", Text(1e20f)},
    {"FloatTenToThe30", ReadFloat(1e30f), "1000000015047466219876688855040.000000", Text(1e30f)},
    {"FloatLowest", ReadFloat(-FLT_MAX), "-340282346638528859811704183484516925440.000000",
     Text(-FLT_MAX)},
    {"BoolTrue", ReadBool(true), "1", Text(true)},
    {"BoolFalse", ReadBool(false), "0", Text(false)},
    {"String", ReadString("fallback"), "fallback", "fallback"},
    {"ColourWhite", ReadColour(0xFFFFFFFFu), "255 255 255 255", ColourText(0xFFFFFFFFu)},
    {"ColourComponentsInOrder", ReadColour(0x80402010u), "16 32 64 128", ColourText(0x80402010u)},
};

TEST_F(ConfigReadTest, AbsentKeyWritesItsDefaultAndSavesOnce) {
    for (const ReadAbsentCase& c : kReadAbsentCases) {
        for (const bool pendingBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pendingBefore ? ", save pending" : ""));
            fake_zarn::Reset();
            Store().bNeedsSave = pendingBefore;

            EXPECT_EQ(c.read(Store()), c.expected);

            // One save is expected in both rounds: a miss saves even when nothing was pending, and
            // a save already pending is not made a second time.
            EXPECT_EQ(Calls(), (std::vector{GetCall(kSection, kKey, ""),
                                            SetCall(kSection, kKey, c.written), SaveCall()}));
            EXPECT_FALSE(Store().bNeedsSave);
        }
    }
}

TEST_F(ConfigReadTest, WrittenDefaultIsPresentOnTheNextRead) {
    for (const ReadAbsentCase& c : kReadAbsentCases) {
        SCOPED_TRACE(c.name);
        // Empties the fake's store so the first read misses and writes its default; ClearCalls
        // below forgets the calls but keeps that value.
        fake_zarn::Reset();
        const std::string first = c.read(Store());
        fake_zarn::ClearCalls();

        // The text written reads back as the very default, and needs no save.
        EXPECT_EQ(c.read(Store()), first);
        ASSERT_FALSE(Calls().empty());
        // Only the first call is compared, because a colour read follows its get with a set.
        EXPECT_EQ(Calls().front(), GetCall(kSection, kKey, c.written));
        EXPECT_EQ(SaveCount(), 0u);
    }
}

TEST_F(ConfigReadTest, GetStringHandsBackTheDefaultPointerOrTheServicesText) {
    const char* fallback = "fallback";
    // Compares pointers, not texts: on a miss the caller's own pointer comes back, so it is valid
    // only as long as the caller's text is.
    EXPECT_EQ(Store().GetString(kKey, fallback, kSection), fallback);

    // The read above stored "fallback", so this one finds the key and "other" goes unused.
    const char* found = Store().GetString(kKey, "other", kSection);
    EXPECT_NE(found, fallback);
    EXPECT_STREQ(found, "fallback");
}

// Three whole numbers get alpha 255, so "255 0 0" packs to 0xFF0000FF. Fractions are multiplied by
// 255 and truncated: 0.5 gives 127 (0x7F) and 0.25 gives 63 (0x3F). "300 0 0" fits neither form,
// so 300 itself becomes the packed value.
struct PresentColourCase {
    const char* name;
    const char* stored;
    rgba_t expected;
};

// A text in neither colour form gives its atoi reading, taken as a packed colour.
const PresentColourCase kPresentColourCases[] = {
    {"ThreeWholeNumbers", "255 0 0", 0xFF0000FFu},
    {"FractionForm", "0.5 0.25 0 1", 0xFF003F7Fu},
    {"Word", "red", 0u},
    {"RedOutOfRange", "300 0 0", 300u},
};

TEST_F(ConfigReadTest, GetColorOfPresentKeyHandsTheTextBackAndSavesOnlyIfPending) {
    for (const PresentColourCase& c : kPresentColourCases) {
        for (const bool pendingBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pendingBefore ? ", save pending" : ""));
            PresetStored(c.stored, pendingBefore);

            // The white default must not show in a result, even for "red", which gives 0.
            EXPECT_EQ(Store().GetColor(kKey, 0xFFFFFFFFu, kSection), c.expected);
            ExpectStoredTextHandedBack(c.stored, pendingBefore);
        }
    }
}

TEST_F(ConfigReadTest, ReadsAskWithTheCallersFullNames) {
    const std::string longSection(70, 's');
    const std::string longKey(70, 'k');
    Store().GetInt(longKey.c_str(), 1, longSection.c_str());
    // Unlike Bind, a plain read does not cut the names, so there is one lookup and the default is
    // written under all 70 characters.
    EXPECT_EQ(Calls(), (std::vector{GetCall(longSection, longKey, ""),
                                    SetCall(longSection, longKey, "1"), SaveCall()}));
}

}  // namespace
