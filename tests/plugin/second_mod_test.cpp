// A second plug-in beside Orvalis, built against include/orvalis/ alone: once it has
// started, a pickup of its model glows in the colour its own store gives, Orvalis's own
// categories stay as they were, its line goes through Orvalis's logger and its keys live
// in a configuration of its own.
#include "child_process.h"
#include "game_with_mods.h"

#include <orvalis/mod_info.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using karvo::CallsOf;
using zarn_loader::ModLoadStatus;

constexpr std::uint16_t kLanternModel = 1580;  // the second plug-in's model

struct Rgb {
    int red;
    int green;
    int blue;

    bool operator==(const Rgb&) const = default;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a failed comparison would not print readable colours.
void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << '(' << colour.red << ", " << colour.green << ", " << colour.blue << ')';
}

// What one pickup was given in a frame: outer corona, inner corona, shadows.
struct PickupGlow {
    // Lists rather than single colours, so that a missing or doubled call makes the comparison
    // fail instead of being overwritten unseen.
    std::vector<Rgb> outer;
    std::vector<Rgb> inner;
    std::vector<Rgb> shadows;

    bool operator==(const PickupGlow&) const = default;
};

void PrintTo(const PickupGlow& glow, std::ostream* out) {
    *out << "outer " << ::testing::PrintToString(glow.outer) << ", inner "
         << ::testing::PrintToString(glow.inner) << ", shadows "
         << ::testing::PrintToString(glow.shadows);
}

// Both coronas lit at 0.45 of the colour, and a shadow at 0.2 of it for each.
PickupGlow LitGlow(Rgb corona, Rgb shadow) {
    return {{corona}, {corona}, {shadow, shadow}};
}

PickupGlow GlowOf(const std::vector<karvo::HostCall>& calls, const karvo::Object* object) {
    // The outer corona and both shadows carry the object's address as their id, the inner corona
    // the address plus 1. Other pickups' calls in the same frame are skipped by this.
    const auto id = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object));
    PickupGlow glow;
    for (const auto& corona : CallsOf<karvo::RegisterCoronaCall>(calls)) {
        const Rgb colour{corona.red, corona.green, corona.blue};
        if (corona.id == id) {
            glow.outer.push_back(colour);
        } else if (corona.id == id + 1) {
            glow.inner.push_back(colour);
        }
    }
    for (const auto& shadow : CallsOf<karvo::StoreStaticShadowCall>(calls)) {
        if (shadow.id == id) {
            glow.shadows.push_back({shadow.red, shadow.green, shadow.blue});
        }
    }
    return glow;
}

// Default (128, 128, 128) and Shotgun (45, 155, 90) at 0.45 and 0.2.
const PickupGlow kDefaultGlow = LitGlow({57, 57, 57}, {25, 25, 25});
const PickupGlow kShotgunGlow = LitGlow({20, 69, 40}, {9, 31, 18});

struct StartCase {
    const char* name;
    bool withoutConfigService;
    const char* storedBefore;  // SecondMod.ini before the start; null: none
    PickupGlow lanternGlow;
    const char* line;
    std::vector<std::string> storedAfter;  // lines SecondMod.ini holds afterwards
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

// The stored colour 200 40 100 yields coronas of 90, 18, 45 and shadows of 40, 8, 20. That case
// also expects the player's comment and three-number colour to survive as written, while Starts
// moves from 6 to 7. Without the configuration service the defaults apply and the count begins at
// 1.
const StartCase kStarts[] = {
    {"FirstStart",
     false,
     nullptr,
     LitGlow({9, 90, 45}, {4, 40, 20}),  // its default (20, 200, 100)
     "SecondMod: model 1580 glows in 20 200 100, start 1",
     {"[SecondMod]", "LanternColour = 20 200 100 255", "Starts = 1"}},
    {"PlayersColour",
     false,
     "; my lanterns\n[SecondMod]\nLanternColour = 200 40 100\nStarts = 6\n",
     LitGlow({90, 18, 45}, {40, 8, 20}),
     "SecondMod: model 1580 glows in 200 40 100, start 7",
     {"; my lanterns", "LanternColour = 200 40 100", "Starts = 7"}},
    {"WithoutConfigService",
     true,
     nullptr,
     LitGlow({9, 90, 45}, {4, 40, 20}),
     "SecondMod: model 1580 glows in 20 200 100, start 1",
     {}},
};

bool HoldsLine(const std::string& text, const std::string& line) {
    // The added line breaks let the first and last lines match too, and force a whole-line match:
    // "Starts = 1" is not found in "Starts = 17".
    return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

class SecondModStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(SecondModStart, RecoloursItsModelOnTheNextFrameAndKeepsItsOwnKeys) {
    const StartCase c = GetParam();
    RunInChild([&c] {
        GameWithMods game;
        // Refusal and stored file both come after the constructor, which resets the loader's
        // controls and sets the folder, and before any plug-in loads, since the second one uses
        // its configuration in OnModLoad.
        if (c.withoutConfigService) {
            zarn_loader::RefuseInterface("ZarnConfig");
        }
        if (c.storedBefore != nullptr) {
            game.WriteConfig("SecondMod", c.storedBefore);
        }
        const karvo::Object* lantern = PlaceModelPickup(0, kLanternModel, {0.0f, 10.0f, 0.0f});
        const karvo::Object* shotgun = PlaceModelPickup(1, kShotgunModel, {3.0f, 10.0f, 0.0f});
        const zarn_loader::ModLoadResult orvalis = game.StartOrvalis();
        ASSERT_EQ(orvalis.status, ModLoadStatus::kLoaded) << orvalis.error;
        game.BlinkInStep();
        karvo::SetClock(kClockAtStepFive);

        // This frame is the baseline: it shows that the lantern's later colour comes from the
        // second plug-in and was not there from the start. The fixed clock keeps both coronas lit
        // in this frame and the next.
        EXPECT_EQ(GlowOf(game.RunFrame(), lantern), kDefaultGlow)
            << "before the second plug-in the model has no colour of its own";

        const zarn_loader::ModLoadResult second = game.StartSecondMod();
        ASSERT_EQ(second.status, ModLoadStatus::kLoaded) << second.error;
        ASSERT_NE(second.modInfo, nullptr);
        EXPECT_STREQ(second.modInfo->szIdentifier, "org.example.secondmod");
        EXPECT_EQ(second.modInfo->nMajor, 1);

        // No frame runs between the start and this one, so the new colour has to take effect at
        // once.
        const std::vector<karvo::HostCall> next = game.RunFrame();
        EXPECT_EQ(GlowOf(next, lantern), c.lanternGlow);
        EXPECT_EQ(GlowOf(next, shotgun), kShotgunGlow) << "Orvalis's own categories stay";

        // Recording begins when StartOrvalis has finished, so Orvalis's loading lines are not
        // counted. Exactly one line also means that neither frame logged anything.
        ASSERT_EQ(game.Lines().size(), 1u);
        EXPECT_EQ(game.Lines()[0].priority, LOGP_INFO);
        EXPECT_EQ(game.Lines()[0].tag, "Orvalis");
        EXPECT_EQ(game.Lines()[0].text, c.line);

        const std::string stored = game.ReadConfig("SecondMod");
        for (const std::string& line : c.storedAfter) {
            EXPECT_TRUE(HoldsLine(stored, line)) << "no line '" << line << "' in:\n" << stored;
        }
        // ReadConfig returns an empty text for a file that does not exist, so this holds whether
        // the file is absent or empty.
        if (c.storedAfter.empty()) {
            EXPECT_EQ(stored, "") << "nothing is stored without the service";
        }
        // The second plug-in's keys must not end up in Orvalis's own file, even though both use
        // the same folder.
        const std::string orvalisStored = game.ReadConfig("Orvalis");
        EXPECT_EQ(orvalisStored.find("Lantern"), std::string::npos) << orvalisStored;
        EXPECT_EQ(orvalisStored.find("Starts"), std::string::npos) << orvalisStored;
    });
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique,
// so a new case's name has to follow that.
INSTANTIATE_TEST_SUITE_P(Starts, SecondModStart, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
