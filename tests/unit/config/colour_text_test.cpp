// The plug-in's colour parse, the settings check's classifier and the compile-time default
// table read a colour text alike, and as the contract's two scans say.
#include <orvalis/colour_text.h>
#include <orvalis/config.h>

#include "config_fixture.h"
#include "glow/default_text.h"
#include "setting_texts/text_forms.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ColourCase {
    const char* text;
    std::optional<rgba_t> accepted;  // empty: neither form
    int leadingWhole;                // what atoi reads, kept when neither form holds
};

const ColourCase kColourCases[] = {
    // Whole numbers first, even when every one would be a fraction too.
    {"255 128 0", Rgba(255, 128, 0, 255), 255},
    {"255 128 0 64", Rgba(255, 128, 0, 64), 255},
    {"1 2 3 4 5", Rgba(1, 2, 3, 4), 1},
    {"1 1 1", Rgba(1, 1, 1, 255), 1},
    {"0 0 0 0", Rgba(0, 0, 0, 0), 0},
    {"+255 +0 -0", Rgba(255, 0, 0, 255), 255},
    {"1 2 3\n4", Rgba(1, 2, 3, 4), 1},
    {"\t7\t8\t9 rest", Rgba(7, 8, 9, 255), 7},
    // The whole scan stops at a decimal point, with three or four numbers read by then.
    {"1 1 0.5", Rgba(1, 1, 0, 255), 1},
    {"0 0 0 1.5", Rgba(0, 0, 0, 1), 0},
    // Fractions, times 255 in single precision and truncated.
    {"1.0 1.0 1.0", Rgba(255, 255, 255, 255), 1},
    {"0.5 0.25 0 1", Rgba(127, 63, 0, 255), 0},
    {"0.1 0.2 0.3", Rgba(25, 51, 76, 255), 0},
    {"0.5 0.5 0.5 0.5", Rgba(127, 127, 127, 127), 0},
    {"0.125 0.502 0.999", Rgba(31, 128, 254, 255), 0},
    {"1e-1 0 0", Rgba(25, 0, 0, 255), 1},
    {"0.5\n0.5\t0.5", Rgba(127, 127, 127, 255), 0},
    // A whole number out of range sends the text to the fraction scan, which refuses it too.
    {"256 0 0", std::nullopt, 256},
    {"-1 0 0", std::nullopt, -1},
    {"255 0 0 256", std::nullopt, 255},
    {"1.5 0 0", std::nullopt, 1},
    {"0.5 0.5 0.5 2", std::nullopt, 0},
    {"0.5 nan 0.5", std::nullopt, 0},
    {"0.5 0.5 0.5 nan", std::nullopt, 0},
    {"inf 0 0", std::nullopt, 0},
    {"255,0,0", std::nullopt, 255},
    {"255 0", std::nullopt, 255},
    {"0.5 0.5", std::nullopt, 0},
    {"#FF8000", std::nullopt, 0},
    {"red", std::nullopt, 0},
    {"", std::nullopt, 0},
    {"   ", std::nullopt, 0},
};

class ColourTextTest : public ConfigFixture {};

TEST_F(ColourTextTest, ParseColorAndTheClassifierGiveTheContractsColour) {
    for (const ColourCase& c : kColourCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        const rgba_t expected = c.accepted.value_or(static_cast<rgba_t>(c.leadingWhole));

        ConfigEntry entry = FreshEntry();
        entry.SetString(c.text);
        EXPECT_EQ(entry.ParseColor(), expected);
        EXPECT_EQ(entry.nIntValue, static_cast<int>(expected));

        const setting_texts::ColourReading reading = setting_texts::ReadColour(c.text);
        EXPECT_EQ(reading.colour, expected);
        EXPECT_EQ(reading.inAForm, c.accepted.has_value());
    }
}

// Refused by both forms, a text leaves whatever the entry held, not only what atoi gave.
TEST_F(ColourTextTest, ParseColorKeepsTheHeldValueForATextOfNeitherForm) {
    for (const char* text : {"256 0 0", "0.5 0.5", ""}) {
        SCOPED_TRACE(text);
        ConfigEntry entry = FreshEntry();
        entry.SetString(text);
        entry.nIntValue = 0x5A5A5A5A;
        EXPECT_EQ(entry.ParseColor(), 0x5A5A5A5Au);
        EXPECT_EQ(entry.nIntValue, 0x5A5A5A5A);
    }
}

constexpr bool SameColour(CRGBA read, rgba_t expected) {
    return orvalis::PackColour(read) == expected;
}
static_assert(SameColour(default_text::ReadColour("45 155 90 255"), Rgba(45, 155, 90, 255)));
static_assert(SameColour(default_text::ReadColour("0 0 0 0"), Rgba(0, 0, 0, 0)));
static_assert(SameColour(default_text::ReadColour("255 1 16 128"), Rgba(255, 1, 16, 128)));

// The rule alone, fed scans as a caller without the C library would: the fraction scan is
// made only when the whole numbers give no colour.
TEST(ColourFromScans, TriesTheFractionScanOnlyAfterTheWholeOne) {
    int fractionScans = 0;
    const auto fractions = [&] {
        ++fractionScans;
        return orvalis::FractionColourScan{3, {1.0f, 0.5f, 0.0f, 0.0f}};
    };
    EXPECT_EQ(orvalis::ColourFromScans(
                  [] {
                      return orvalis::WholeColourScan{4, {9, 8, 7, 6}};
                  },
                  fractions),
              Rgba(9, 8, 7, 6));
    EXPECT_EQ(fractionScans, 0);
    EXPECT_EQ(orvalis::ColourFromScans(
                  [] {
                      return orvalis::WholeColourScan{2, {9, 8, 0, 0}};
                  },
                  fractions),
              Rgba(255, 127, 0, 255));
    EXPECT_EQ(fractionScans, 1);
    EXPECT_EQ(orvalis::ColourFromScans(
                  [] {
                      return orvalis::WholeColourScan{-1, {}};
                  },
                  [] {
                      return orvalis::FractionColourScan{-1, {}};
                  }),
              std::nullopt);
}

}  // namespace
