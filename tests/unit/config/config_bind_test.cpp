/*
 * Binds keys of five value types against the fake loader and checks the entry handed back, the
 * calls made and the store's pending-save flag. An absent key has its default written and saved at
 * once; a present one is read, handed back to the loader and compared with the default. The case
 * tables hold closures that hide which Bind overload runs, so one loop serves each type. Those
 * loops reset the fake on each turn, since a key written by one case would otherwise be found
 * present by the next.
 */
#include <orvalis/config.h>

#include "config_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fake_zarn::Calls;
using fake_zarn::Op;

using ConfigBindTest = ConfigFixture;

// The store never frees a bound entry; the tests do, so leak checkers stay quiet.
using BoundEntry = std::unique_ptr<ConfigEntry>;
using Binder = std::function<ConfigEntry*(Config&)>;

// The parameter's type picks the Bind overload, so the builders differ in nothing else: 7 held as
// an rgba_t binds a colour, held as an int a number.
Binder BindInt(int fallback) {
    return [=](Config& s) { return s.Bind(kKey, fallback, kSection); };
}
Binder BindFloat(float fallback) {
    return [=](Config& s) { return s.Bind(kKey, fallback, kSection); };
}
Binder BindBool(bool fallback) {
    return [=](Config& s) { return s.Bind(kKey, fallback, kSection); };
}
// Only the pointer is captured, so the text must outlive the binder; the tables pass literals.
Binder BindString(const char* fallback) {
    return [=](Config& s) { return s.Bind(kKey, fallback, kSection); };
}
Binder BindColour(rgba_t fallback) {
    return [=](Config& s) { return s.Bind(kKey, fallback, kSection); };
}

constexpr rgba_t kWhite = 0xFFFFFFFFu;

struct BindAbsentCase {
    const char* name;
    Binder bind;
    const char* defaultText;
    int intValue;
};

// The integer is the leading number of the default's text: "0.500000" gives 0, "12 monkeys" gives
// 12, and white gives its red component, 255, not the packed colour.
const BindAbsentCase kBindAbsentCases[] = {
    {"Int", BindInt(3), "3", 3},
    {"Float", BindFloat(0.5f), "0.500000", 0},
    {"Bool", BindBool(true), "1", 1},
    {"String", BindString("12 monkeys"), "12 monkeys", 12},
    {"Colour", BindColour(kWhite), "255 255 255 255", 255},
};

TEST_F(ConfigBindTest, AbsentKeyTakesTheDefaultWritesItAndSavesOnce) {
    for (const BindAbsentCase& c : kBindAbsentCases) {
        SCOPED_TRACE(c.name);
        fake_zarn::Reset();

        BoundEntry entry(c.bind(Store()));

        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->pOwner, &Store());
        EXPECT_TRUE(entry->bLoaded);
        EXPECT_FALSE(entry->bChangedFromDefault);
        EXPECT_STREQ(entry->szSection, kSection);
        EXPECT_STREQ(entry->szKey, kKey);
        EXPECT_STREQ(entry->szDefaultValue, c.defaultText);
        EXPECT_STREQ(entry->szValue, c.defaultText);
        EXPECT_EQ(entry->nIntValue, c.intValue);
        // An empty reply in the expected get stands for a miss; the set and a single save must
        // follow in that order.
        EXPECT_EQ(Calls(),
                  (std::vector{GetCall(kSection, kKey, ""), SetCall(c.defaultText), SaveCall()}));
        EXPECT_FALSE(Store().bNeedsSave);
        EXPECT_EQ(Config::pLastEntry, entry.get());
    }
}

struct BindPresentCase {
    const char* name;
    const char* stored;
    Binder bind;
    bool changed;
    int intValue;  // as SetString reads the text, colours included
};

// Values are compared in the bound type, not as text, except for strings. "3abc" equals 3, "0.5"
// equals 0.5f although the default would print as "0.500000", and "2" equals true, while "12.0"
// differs from the string "12". A NaN default differs even from a stored "nan". "255 255 255"
// equals white because a missing alpha counts as 255, and "7 red" is in neither colour form, so
// its leading 7 is taken as the packed colour.
const BindPresentCase kBindPresentCases[] = {
    {"IntSame", "3", BindInt(3), false, 3},
    {"IntOther", "4", BindInt(3), true, 4},
    {"IntSameLeadingNumber", "3abc", BindInt(3), false, 3},
    {"FloatSame", "0.5", BindFloat(0.5f), false, 0},
    {"FloatOther", "0.500001", BindFloat(0.5f), true, 0},
    {"FloatNaNDefaultAlwaysDiffers", "nan", BindFloat(kNaN), true, 0},
    {"BoolSame", "1", BindBool(true), false, 1},
    {"BoolAnyNonZeroIsTrue", "2", BindBool(true), false, 2},
    {"BoolOther", "0", BindBool(true), true, 0},
    {"BoolWordIsFalse", "yes", BindBool(false), false, 0},
    {"StringSame", "abc", BindString("abc"), false, 0},
    {"StringOther", "abd", BindString("abc"), true, 0},
    {"StringSameNumberOtherText", "12.0", BindString("12"), true, 12},
    {"ColourSame", "255 255 255 255", BindColour(kWhite), false, 255},
    {"ColourThreeNumbersOpaque", "255 255 255", BindColour(kWhite), false, 255},
    {"ColourFractionFormSame", "1.0 1.0 1.0", BindColour(kWhite), false, 1},
    {"ColourOther", "255 0 0", BindColour(kWhite), true, 255},
    {"ColourUnreadableGivesLeadingNumber", "7 red", BindColour(7u), false, 7},
};

TEST_F(ConfigBindTest, PresentKeyIsTakenInAndComparedWithTheDefault) {
    for (const BindPresentCase& c : kBindPresentCases) {
        for (const bool pendingBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pendingBefore ? ", save pending" : ""));
            PresetStored(c.stored, pendingBefore);

            BoundEntry entry(c.bind(Store()));

            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->bChangedFromDefault, c.changed);
            EXPECT_STREQ(entry->szValue, c.stored);
            EXPECT_EQ(entry->nIntValue, c.intValue);
            ExpectStoredTextHandedBack(c.stored, pendingBefore);
        }
    }
}

TEST_F(ConfigBindTest, EntryNamesAreCutTo63CharactersAndAMissAsksAgainUnderThem) {
    const std::string longSection(70, 's');
    // The 63 k's fill the kept part exactly, so the cut drops all of "-tail".
    const std::string longKey = std::string(63, 'k') + "-tail";

    BoundEntry entry(Store().Bind(longKey.c_str(), 1, longSection.c_str()));

    const std::string cutSection = longSection.substr(0, 63);
    const std::string cutKey = longKey.substr(0, 63);
    EXPECT_EQ(entry->szSection, cutSection);
    EXPECT_EQ(entry->szKey, cutKey);
    // The first lookup carries the caller's full names and misses; the second finds out whether a
    // value is already stored under the cut names, the ones the entry writes with.
    EXPECT_EQ(Calls(),
              (std::vector{GetCall(longSection, longKey, ""), GetCall(cutSection, cutKey, ""),
                           SetCall(cutSection, cutKey, "1"), SaveCall()}));
}

TEST_F(ConfigBindTest, StringDefaultTextIsCutTo383Characters) {
    const std::string fallback(500, 'd');

    BoundEntry entry(Store().Bind(kKey, fallback.c_str(), kSection));

    // Two limits apply: the default field keeps 383 characters, the value field one fewer, and the
    // loader is sent the value's 382.
    EXPECT_EQ(std::string(entry->szDefaultValue), fallback.substr(0, 383));
    EXPECT_EQ(std::string(entry->szValue), fallback.substr(0, 382));
    EXPECT_EQ(CallsOf(Op::kSetConfigValue), std::vector{SetCall(fallback.substr(0, 382))});
}

TEST_F(ConfigBindTest, EveryBindingMakesItsOwnEntryAndTheLastIsRemembered) {
    BoundEntry first(Store().Bind(kKey, 1, kSection));
    BoundEntry second(Store().Bind(kKey, 2, kSection));

    ASSERT_NE(first, second);
    EXPECT_EQ(Config::pLastEntry, second.get());
    // The second found the first one's text, so it is not its own default.
    EXPECT_EQ(second->nIntValue, 1);
    EXPECT_TRUE(second->bChangedFromDefault);
}

TEST_F(ConfigBindTest, BoundEntryWritesThroughItsStoreAndTheNextSaveSavesIt) {
    BoundEntry entry(Store().Bind(kKey, 1, kSection));
    fake_zarn::ClearCalls();

    // A setter writes its text to the loader at once but only marks the store; the save comes from
    // Save().
    entry->SetInt(5);
    EXPECT_TRUE(Store().bNeedsSave);
    Store().Save();

    // Compared before the GetInt below, which adds a get of its own to the recorded calls.
    EXPECT_EQ(Calls(), (std::vector{SetCall("5"), SaveCall()}));
    EXPECT_EQ(Store().GetInt(kKey, 1, kSection), 5);
}

}  // namespace
