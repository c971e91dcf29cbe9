/*
 * Checks how a ConfigEntry turns its text into a colour. The table puts texts straight into
 * szValue: whole numbers from 0 to 255 are tried first, then fractions from 0 to 1, and a text
 * that fits neither leaves the entry's number alone. The other tests write with SetColor and read
 * back with ParseColor.
 */
#include <orvalis/config.h>

#include "config_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

using ParseColorTest = ConfigFixture;

// What an entry holds before parsing: refused texts must leave it as it is.
constexpr int kUntouched = 0x5A5A5A5A;

struct ParseCase {
    const char* name;
    const char* text;
    std::optional<rgba_t> accepted;  // empty: refused
};

// Whole parsing stops at a decimal point, so "1 1 0.5" already has its three numbers and gives (1,
// 1, 0), while "0.5 0.25 0 1" yields only one and falls through to fractions. These are scaled by
// 255 and truncated: 0.25 gives 63.75, so 63.
const ParseCase kParseCases[] = {
    {"WholeThreeGetOpaqueAlpha", "255 128 0", Rgba(255, 128, 0, 255)},
    {"WholeFour", "255 128 0 64", Rgba(255, 128, 0, 64)},
    {"WholeFifthNumberIgnored", "1 2 3 4 5", Rgba(1, 2, 3, 4)},
    {"WholeOnesAreNotFractions", "1 1 1", Rgba(1, 1, 1, 255)},
    {"WholeFourOnesAreNotFractions", "1 1 1 1", Rgba(1, 1, 1, 1)},
    {"WholeAllZero", "0 0 0 0", Rgba(0, 0, 0, 0)},
    {"WholeAroundSpacesAndTrailingText", "  10  20 30 end", Rgba(10, 20, 30, 255)},
    {"WholeStopsAtDecimalPoint", "1 1 0.5", Rgba(1, 1, 0, 255)},
    {"FractionOnes", "1.0 1.0 1.0", Rgba(255, 255, 255, 255)},
    {"FractionsTruncate", "0.5 0.25 0 1", Rgba(127, 63, 0, 255)},
    {"FractionAlpha", "0.000 0.502 1.000 0.125", Rgba(0, 128, 255, 31)},
    {"FractionExponent", "1e0 0 0", Rgba(255, 0, 0, 255)},
    {"FractionNegativeZero", "-0.0 0 0", Rgba(0, 0, 0, 255)},
    {"RedTooLarge", "256 0 0", std::nullopt},
    {"RedNegative", "-1 0 0", std::nullopt},
    {"FractionAboveOne", "1.5 0 0", std::nullopt},
    {"AlphaTooLarge", "1 0 0 256", std::nullopt},
    {"FractionAlphaAboveOne", "0.5 0 0 1.5", std::nullopt},
    {"Commas", "255,0,0", std::nullopt},
    {"TwoNumbers", "255 0", std::nullopt},
    {"TwoFractions", "0.5 0.5", std::nullopt},
    {"Empty", "", std::nullopt},
    {"Word", "red", std::nullopt},
    {"NaNFractions", "nan nan nan", std::nullopt},
    {"OneNaNFraction", "0.5 nan 0.5", std::nullopt},
    {"InfiniteFraction", "inf 0 0", std::nullopt},
};

TEST_F(ParseColorTest, AcceptsTheWholeFormFirstThenFractions) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        ConfigEntry entry = FreshEntry();
        std::snprintf(entry.szValue, sizeof(entry.szValue), "%s", c.text);
        entry.nIntValue = kUntouched;

        const rgba_t result = entry.ParseColor();

        // A refused text returns the number the entry already held, so result and nIntValue agree
        // in both cases.
        const rgba_t expected = c.accepted.value_or(static_cast<rgba_t>(kUntouched));
        EXPECT_EQ(result, expected);
        EXPECT_EQ(entry.nIntValue, static_cast<int>(expected));
    }
}

// Every byte survives the whole form; the fraction form's three decimals lose at most one.
TEST_F(ParseColorTest, SetColorTextsReadBack) {
    for (rgba_t component = 0; component <= 255; ++component) {
        SCOPED_TRACE(component);
        // Neighbouring components differ, so a swapped pair would show.
        const rgba_t colour = Rgba(component, 255 - component, component, 255 - component);
        ConfigEntry entry = FreshEntry();

        entry.SetColor(colour, false);
        EXPECT_EQ(entry.ParseColor(), colour);

        entry.SetColor(Rgba(0, component, 0, 255), true);
        // Green sits in bits 8 to 15.
        const rgba_t green = (entry.ParseColor() >> 8) & 0xFFu;
        EXPECT_TRUE(green == component || green + 1 == component) << "read back " << green;
    }
}

// 32 / 255 is written as 0.125, and 0.125 * 255 = 31.875 truncates to 31. 128 / 255 is written as
// 0.502, which gives 128.01 and so survives.
TEST_F(ParseColorTest, FractionFormOfGreenReadsBackTruncated) {
    ConfigEntry entry = FreshEntry();
    entry.SetColor(Rgba(0, 32, 0, 255), true);
    EXPECT_EQ(entry.ParseColor(), Rgba(0, 31, 0, 255)) << entry.szValue;
    entry.SetColor(Rgba(0, 128, 0, 255), true);
    EXPECT_EQ(entry.ParseColor(), Rgba(0, 128, 0, 255)) << entry.szValue;
}

}  // namespace
