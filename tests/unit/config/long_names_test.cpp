// An entry (Bind, GetColor) writes under its section and key cut to 63 characters. When
// the caller's full names find nothing and were cut, it asks again under the cut names, so
// a player's edit of the line it wrote is found at the next start instead of being
// overwritten by the default. Names that fit make the one request they always made.
#include <orvalis/config.h>

#include "config_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using fake_zarn::Calls;

using LongNamesTest = ConfigFixture;

struct Names {
    const char* name;
    std::string section;
    std::string key;
    std::string cutSection;  // what an entry keeps: the first 63 characters
    std::string cutKey;
};

const std::string k63(63, 'n');

const Names kNames[] = {
    {"BothFit", "S" + k63.substr(1), "K" + k63.substr(1), "S" + k63.substr(1), "K" + k63.substr(1)},
    {"KeyOf64", "Colors", k63 + "K", "Colors", k63},
    {"SectionOf70", k63 + "-extra", "Shotgun", k63, "Shotgun"},
    {"BothLong", k63 + "-section", k63 + "-key", k63, k63},
};

bool WereCut(const Names& names) {
    return names.section != names.cutSection || names.key != names.cutKey;
}

// The entry operations under test, as one read each that gives the value as a text.
struct EntryRead {
    const char* name;
    std::function<std::string(Config&, const Names&)> read;
    const char* defaultText;
    const char* editedValue;  // what the read gives for the player's "40 50 60 255"
};

const EntryRead kReads[] = {
    {"GetColor",
     [](Config& store, const Names& names) {
         return std::to_string(
             store.GetColor(names.key.c_str(), 0xFF030201u, names.section.c_str()));
     },
     "1 2 3 255", "4282135080"},
    {"BindInt",
     [](Config& store, const Names& names) {
         const std::unique_ptr<ConfigEntry> entry(
             store.Bind(names.key.c_str(), 7, names.section.c_str()));
         return std::to_string(entry->nIntValue);
     },
     "7", "40"},
};

TEST_F(LongNamesTest, AbsentEverywhereAsksUnderTheCutNamesOnlyWhenCut) {
    for (const EntryRead& read : kReads) {
        for (const Names& names : kNames) {
            SCOPED_TRACE(std::string(read.name) + ", " + names.name);
            fake_zarn::Reset();

            read.read(Store(), names);

            std::vector expected{GetCall(names.section, names.key, "")};
            if (WereCut(names)) {
                expected.push_back(GetCall(names.cutSection, names.cutKey, ""));
            }
            expected.push_back(SetCall(names.cutSection, names.cutKey, read.defaultText));
            expected.push_back(SaveCall());
            EXPECT_EQ(Calls(), expected);
        }
    }
}

TEST_F(LongNamesTest, ValueUnderTheFullNamesIsTakenWithoutAskingAgain) {
    for (const EntryRead& read : kReads) {
        for (const Names& names : kNames) {
            SCOPED_TRACE(std::string(read.name) + ", " + names.name);
            fake_zarn::Reset();
            fake_zarn::PresetValue(names.section, names.key, "9 0 0 0");

            EXPECT_EQ(read.read(Store(), names), "9");
            EXPECT_EQ(Calls(), (std::vector{GetCall(names.section, names.key, "9 0 0 0"),
                                            SetCall(names.cutSection, names.cutKey, "9 0 0 0")}));
        }
    }
}

TEST_F(LongNamesTest, PlayersEditOfTheWrittenLineSurvivesTwoRestarts) {
    for (const EntryRead& read : kReads) {
        for (const Names& names : kNames) {
            SCOPED_TRACE(std::string(read.name) + ", " + names.name);
            fake_zarn::Reset();
            // The first start writes the default under the names the entry keeps.
            std::optional<Config> start(std::in_place, kStoreName);
            read.read(*start, names);
            // The player edits that line.
            fake_zarn::PresetValue(names.cutSection, names.cutKey, "40 50 60 255");

            for (int restart = 1; restart <= 2; ++restart) {
                SCOPED_TRACE("restart " + std::to_string(restart));
                start.emplace(kStoreName);
                fake_zarn::ClearCalls();
                EXPECT_EQ(read.read(*start, names), read.editedValue);
                for (const fake_zarn::Call& call : CallsOf(fake_zarn::Op::kSetConfigValue)) {
                    EXPECT_EQ(call.value, "40 50 60 255") << "the edit is kept";
                }
                EXPECT_EQ(SaveCount(), 0u) << "nothing new to save";
            }
        }
    }
}

}  // namespace
