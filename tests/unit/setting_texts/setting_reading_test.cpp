/*
 * Checks how a setting's written text is turned into a verdict, a value, advice and an account of
 * what the text became. Tables of cases feed one parameterized test, which looks the setting up by
 * key, reads the text and compares the four results. Verdict and value are compared exactly, while
 * non-empty advice and the account are searched for a fragment. Two standalone tests follow, one
 * for colours longer than the store keeps and one for the escaping and quoting of player text.
 */
#include "setting_texts/setting_reading.h"
#include "setting_texts/printable_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using setting_texts::ReadSetting;
using setting_texts::Verdict;

// Linear search by key. A misspelt key records a failure without stopping the test, so the first
// entry is returned to keep the reference valid; this needs kSettings to be non-empty.
const orvalis::SettingDescription& Setting(std::string_view key) {
    for (const auto& setting : orvalis::kSettings) {
        if (key == setting.key) {
            return setting;
        }
    }
    ADD_FAILURE() << "no setting " << key;
    return orvalis::kSettings[0];
}

// One row of a table. A text of nullopt means the setting is absent, which is distinct from a
// setting present with empty text.
struct Case {
    const char* key;
    std::optional<std::string> text;
    Verdict verdict;
    const char* value;        // as the check shows it
    const char* advice;       // a part of the advice; empty: no advice
    const char* became = "";  // a part of what the text became
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. It
// makes a failing row show its key and text.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.key << " = " << (c.text ? "\"" + *c.text + "\"" : std::string("absent"));
}

class SettingReadingTest : public ::testing::TestWithParam<Case> {};

TEST_P(SettingReadingTest, GivesTheVerdictTheValueAndTheAdvice) {
    const Case& c = GetParam();
    const auto& setting = Setting(c.key);
    const auto reading = ReadSetting(setting, c.text);
    EXPECT_EQ(reading.verdict, c.verdict) << setting_texts::VerdictName(reading.verdict);
    EXPECT_EQ(setting_texts::ValueText(setting.kind, reading.value), c.value);
    // Searching for an empty fragment succeeds in any string, so a row that expects no advice
    // needs an exact comparison. An empty became goes through the search below and therefore
    // checks nothing.
    if (std::string_view(c.advice).empty()) {
        EXPECT_EQ(reading.advice, "");
    } else {
        EXPECT_NE(reading.advice.find(c.advice), std::string::npos) << reading.advice;
    }
    EXPECT_NE(reading.became.find(c.became), std::string::npos) << reading.became;
    for (const std::string& said : {reading.became, reading.advice}) {
        // Wording that must not reach the player in either text. The doubled quote would appear if
        // a text already in double quotes, such as "1", were wrapped in double quotes again.
        for (const char* internal : {"pack", "low 8 bits", "true reads as", "\"\""}) {
            EXPECT_EQ(said.find(internal), std::string::npos) << said;
        }
    }
}

// A refused text still has a value, the one its reading yields. Three numbers get alpha 255, and
// fractions are scaled and cut: 0.5 * 255 = 127.5 gives 127. A text in neither form counts as its
// first number alone, spread over the bytes from the lowest: 300 = 1 * 256 + 44 gives 44 1 0 0.
// Absent and empty text both give the default.
const Case kColourCases[] = {
    {"Shotgun", "255 128 0", Verdict::kOk, "255 128 0 255", ""},
    {"Shotgun", "255 128 0 64", Verdict::kOk, "255 128 0 64", ""},
    {"Shotgun", "1.0 0.5 0.0", Verdict::kOk, "255 127 0 255", ""},
    {"Shotgun", "  0 0 255  ", Verdict::kOk, "0 0 255 255", ""},
    {"Shotgun", "255,0,0", Verdict::kNotAccepted, "255 0 0 0", "write 255 0 0",
     "number alone, 255"},
    {"Shotgun", "0,0,255", Verdict::kNotAccepted, "0 0 0 0", "write 0 0 255", "neither form"},
    {"Shotgun", "#FF0000", Verdict::kNotAccepted, "0 0 0 0", "write 255 0 0"},
    {"Shotgun", "0xFF8000", Verdict::kNotAccepted, "0 0 0 0", "write 255 128 0"},
    {"Shotgun", "#FF000080", Verdict::kNotAccepted, "0 0 0 0", "write 255 0 0 128"},
    {"Shotgun", "0x00FF00C0", Verdict::kNotAccepted, "0 0 0 0", "write 0 255 0 192"},
    {"Shotgun", "red", Verdict::kNotAccepted, "0 0 0 0", "write 255 0 0"},
    {"Shotgun", "\"255 255 0\"", Verdict::kNotAccepted, "0 0 0 0", "write 255 255 0"},
    {"Shotgun", "'0 0 255'", Verdict::kNotAccepted, "0 0 0 0", "write 0 0 255"},
    {"Shotgun", "bright", Verdict::kNotAccepted, "0 0 0 0", "write whole numbers from 0 to 255"},
    {"Shotgun", "255 0", Verdict::kNotAccepted, "255 0 0 0", "fractions from 0 to 1"},
    {"Shotgun", "255 0 0 255 9", Verdict::kNotAccepted, "255 0 0 255", "fractions",
     "rest is ignored"},
    {"Shotgun", "1.0 0.5 2.0", Verdict::kOutOfRange, "1 0 0 0", "fractions", "number alone, 1"},
    {"Shotgun", "300 0 0", Verdict::kOutOfRange, "44 1 0 0", "0 to 255", "number alone, 300"},
    {"Shotgun", std::nullopt, Verdict::kAbsent, "45 155 90 255", "", "default, 45 155 90 255"},
    {"Shotgun", "", Verdict::kAbsent, "45 155 90 255", ""},
};
// Each row becomes a test of its own, so one failing row does not hide the others. The prefix must
// be unique among the instantiations of this fixture.
INSTANTIATE_TEST_SUITE_P(Colours, SettingReadingTest, ::testing::ValuesIn(kColourCases));

// Just 0 and 1 are accepted. Other texts count by the whole number at their start, or 0 if there
// is none, and a nonzero number is on: 1.5 reads as 1, while -1 is out of range yet on.
const Case kSwitchCases[] = {
    {"DoMoneyGlowing", "1", Verdict::kOk, "1 (on)", ""},
    {"DoMoneyGlowing", "0", Verdict::kOk, "0 (off)", ""},
    {"DoMoneyGlowing", "true", Verdict::kNotAccepted, "0 (off)", "write 1",
     "does not begin with a number reads as 0"},
    {"DoMoneyGlowing", "no", Verdict::kNotAccepted, "0 (off)", "write 0"},
    {"DoMoneyGlowing", "on", Verdict::kNotAccepted, "0 (off)", "write 1"},
    {"DoMoneyGlowing", "0.5", Verdict::kNotAccepted, "0 (off)", "write 1 for on or 0 for off",
     "whole number at its start counts, 0"},
    {"DoMoneyGlowing", "\"1\"", Verdict::kNotAccepted, "0 (off)", "write 1"},
    {"DoMoneyGlowing", "yes", Verdict::kNotAccepted, "0 (off)", "write 1"},
    {"DoMoneyGlowing", "off", Verdict::kNotAccepted, "0 (off)", "write 0"},
    {"DoMoneyGlowing", "1.5", Verdict::kNotAccepted, "1 (on)", "write 1 for on", "counts, 1"},
    {"DoMoneyGlowing", "2", Verdict::kOutOfRange, "1 (on)", "write 1 for on"},
    {"DoMoneyGlowing", "-1", Verdict::kOutOfRange, "1 (on)", "write 1 for on"},
    {"DoMoneyGlowing", std::nullopt, Verdict::kAbsent, "1 (on)", ""},
};
INSTANTIATE_TEST_SUITE_P(Switches, SettingReadingTest, ::testing::ValuesIn(kSwitchCases));

// Intensities wrap to a byte: 300 - 256 = 44, 256 becomes 0 and -1 becomes 255. MoneyCoronaType
// keeps the number as written in its value, and the account tells what the game gets: -2 + 256 =
// 254.
const Case kByteCases[] = {
    {"PickupOuterCoronaIntensity", "200", Verdict::kOk, "200", ""},
    {"PickupOuterCoronaIntensity", "300", Verdict::kOutOfRange, "44", "0 to 255",
     "44: 300 is outside 0 to 255"},
    {"PickupOuterCoronaIntensity", "\"200\"", Verdict::kNotAccepted, "0", "write 200"},
    {"PickupOuterCoronaIntensity", "256", Verdict::kOutOfRange, "0", "0 to 255"},
    {"PickupOuterCoronaIntensity", "-1", Verdict::kOutOfRange, "255", "0 to 255"},
    {"PickupOuterCoronaIntensity", "high", Verdict::kNotAccepted, "0", "0 to 255"},
    {"PickupOuterCoronaIntensity", "128.7", Verdict::kNotAccepted, "128", "0 to 255"},
    {"PickupOuterCoronaIntensity", std::nullopt, Verdict::kAbsent, "96", ""},
    {"MoneyCoronaType", "9", Verdict::kOk, "9", ""},
    {"MoneyCoronaType", "300", Verdict::kOutOfRange, "300", "0 to 255", "game gets"},
    {"MoneyCoronaType", "-2", Verdict::kOutOfRange, "-2", "0 to 255", "the game gets 254"},
    {"CenteredCoronaType", std::nullopt, Verdict::kAbsent, "0", ""},
};
INSTANTIATE_TEST_SUITE_P(IntensitiesAndCoronaTypes, SettingReadingTest,
                         ::testing::ValuesIn(kByteCases));

// Both limits, 0.2 and 1.5, are accepted, and numbers beyond them are clamped. Reading stops where
// the number ends, so "0,5" reads as 0 and is raised to 0.2, while "1,2" reads as 1. Infinity
// clamps to 1.5, but nan falls back to the default, 1.0.
const Case kScaleCases[] = {
    {"CoronaScale", "1.2", Verdict::kOk, "1.2", ""},
    {"CoronaScale", "0.2", Verdict::kOk, "0.2", ""},
    {"CoronaScale", "1.5", Verdict::kOk, "1.5", ""},
    {"CoronaScale", "0.1", Verdict::kOutOfRange, "0.2", "0.2 to 1.5", "keeps what was written"},
    {"CoronaScale", "3", Verdict::kOutOfRange, "1.5", "0.2 to 1.5"},
    {"CoronaScale", "big", Verdict::kNotAccepted, "0.2", "such as 1.2", "reads as 0 and so as 0.2"},
    {"CoronaScale", "0,5", Verdict::kNotAccepted, "0.2", "write 0.5", "decimal comma"},
    {"CoronaScale", "1,2", Verdict::kNotAccepted, "1.0", "write 1.2"},
    {"CoronaScale", "1e", Verdict::kNotAccepted, "1.0", "such as 1.2"},
    {"CoronaScale", "1.2e+", Verdict::kNotAccepted, "1.2", "such as 1.2"},
    {"CoronaScale", "12e-1", Verdict::kOk, "1.2", ""},
    {"CoronaScale", "nan", Verdict::kNotAccepted, "1.0", "0.2 to 1.5", "keeps its default"},
    {"CoronaScale", "inf", Verdict::kNotAccepted, "1.5", "0.2 to 1.5"},
    {"CoronaScale", std::nullopt, Verdict::kAbsent, "1.0", ""},
};
INSTANTIATE_TEST_SUITE_P(Scale, SettingReadingTest, ::testing::ValuesIn(kScaleCases));

// The store keeps the first 382 characters of a colour's text and reads those.
TEST(OverLongColour, IsReadAsTheStoreCutsIt) {
    // 7 characters of colour and 375 spaces make exactly 382, the longest text that is kept whole.
    const std::string cut = std::string("255 0 0") + std::string(375, ' ');
    ASSERT_EQ(cut.size(), 382u);
    struct Long {
        const char* name;
        std::string text;
        const char* value;
    };
    // The cut falls at a different place in each text. In the second the kept part is all spaces
    // and gives zeros, not the default. In the third, 380 spaces leave room for "12" alone, which
    // then reads as a single number.
    const Long cases[] = {
        {"its colour within the kept part", cut + "junk", "255 0 0 255"},
        {"its colour past the kept part", std::string(390, ' ') + "0 0 255", "0 0 0 0"},
        {"its alpha cut off", std::string(380, ' ') + "12 34 56 78", "12 0 0 0"},
    };
    for (const Long& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reading = ReadSetting(Setting("Shotgun"), c.text);
        // The verdict is too long even when the kept part holds a complete colour, as in the first
        // case.
        EXPECT_EQ(reading.verdict, Verdict::kTooLong);
        EXPECT_EQ(setting_texts::ValueText(orvalis::SettingKind::kColour, reading.value), c.value);
        EXPECT_NE(reading.became.find("382 characters"), std::string::npos) << reading.became;
        EXPECT_FALSE(reading.advice.empty());
    }
    // The boundary itself: 382 characters lose nothing, so the trailing spaces do no harm.
    EXPECT_EQ(ReadSetting(Setting("Shotgun"), cut).verdict, Verdict::kOk);
}

TEST(PlayerTexts, AreShownWithTheirControlsEscaped) {
    struct Shown {
        std::string text;
        const char* printable;
    };
    // Control bytes become \xNN with upper-case digits, or \t, \r and \n. Valid UTF-8 such as C3
    // A9 passes unchanged, while a lone E9 is escaped. The literal with 9B is split because a hex
    // escape would otherwise take in the digits 31.
    const Shown cases[] = {
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"a\tb\rc\nd", "a\\tb\\rc\\nd"},
        {"\xC2\x9B"
         "31m",
         "\\xC2\\x9B31m"},  // the one-byte CSI of C1
        {"caf\xC3\xA9 \xE9", "caf\xC3\xA9 \\xE9"},
        {"\x7F", "\\x7F"},
    };
    for (const Shown& c : cases) {
        EXPECT_EQ(setting_texts::Printable(c.text), c.printable);
    }
    EXPECT_EQ(setting_texts::Quoted("255 0 0"), "\"255 0 0\"");
    // Text that holds double quotes is wrapped in single ones, so its own quotes stay distinct
    // from the added pair.
    EXPECT_EQ(setting_texts::Quoted("\"255 0 0\""), "'\"255 0 0\"'");
    // The same escaping must hold when the text arrives through ReadSetting and is repeated in the
    // account.
    const auto reading = ReadSetting(Setting("Shotgun"), std::string("255 0 0 \x1b[2J"));
    EXPECT_EQ(reading.became.find('\x1b'), std::string::npos) << reading.became;
}

}  // namespace
