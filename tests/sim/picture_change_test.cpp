// A setting changed in the configuration file changes the picture at the pickups it
// concerns, and nowhere else that a pickup stands.
#include "sim_fixture.h"

#include <functional>

namespace {

// One case of the parameterized test: the ini value to write, which pickups it must affect, and
// how their pixels must differ. A pickup for which concerns returns false must keep exactly the
// same pixel in every panel.
struct SettingChange {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    // The pickups whose glow the change must alter.
    std::function<bool(const sim::WorldPickup&)> concerns;
    // How the pixel at such a pickup differs, before and after, in at least one panel.
    std::function<bool(Rgb before, Rgb after)> differsAsExpected;
};

// Skipped slots and pickups with a clear glow byte count as not concerned, so the test requires a
// new shotgun colour to leave their pixels alone.
bool IsShotgun(const sim::WorldPickup& pickup) {
    return (pickup.model == 349 || pickup.model == 350 || pickup.model == 351) &&
           !IsSkippedSlot(pickup) && pickup.condition != sim::Condition::kGlowByteClear;
}

// Money glows within 20 m, whatever its glow byte says.
bool IsGlowingMoney(const sim::WorldPickup& pickup) {
    // The distance is measured from the default world's camera and the limit is exclusive: money
    // at exactly 20 m does not count.
    return pickup.kind == sim::PickupKind::kMoney && !IsSkippedSlot(pickup) &&
           sim::DistanceFromCamera(sim::DefaultWorld(), pickup) < 20.0f;
}

const SettingChange kChanges[] = {
    {"ShotgunsTurnBlue", "Colors", "Shotgun", "0 0 255", IsShotgun,
     [](Rgb before, Rgb after) {
         // The margins of 20 demand a clear shift from green to blue: a pixel of green 150 and
         // blue 50 must end with green below 130 and blue above 70.
         return after.blue > before.blue + 20 && after.green + 20 < before.green;
     }},
    {"MoneyStopsGlowing", "Settings", "DoMoneyGlowing", "0", IsGlowingMoney,
     [](Rgb before, Rgb after) { return after.green < before.green; }},
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const SettingChange& change, std::ostream* out) {
    *out << change.name;
}

class PictureChangeTest : public SimTest, public ::testing::WithParamInterface<SettingChange> {};

// Runs the simulator twice with one ini value changed in between, then compares the two pictures
// pixel by pixel at each pickup of the default world.
TEST_P(PictureChangeTest, ChangesThePictureAtTheConcernedPickupsOnly) {
    const SettingChange& change = GetParam();
    ASSERT_EQ(Run({"--png", "before.png"}).exitStatus, 0);
    const std::string config = InFolder(kConfigFile);
    // Rewrites the text read after the first run, so that the second run differs from it in this
    // one setting.
    WriteFile(config, WithIniValue(ReadFile(config), change.section, change.key, change.value));
    const SimResult second = Run({"--png", "after.png"});
    ASSERT_EQ(second.exitStatus, 0) << second.err;

    const PngPicture before(InFolder("before.png"));
    const PngPicture after(InFolder("after.png"));
    ASSERT_TRUE(before.Loaded() && after.Loaded());
    int concerned = 0;
    for (const sim::WorldPickup& pickup : sim::DefaultWorld().pickups) {
        const bool concerns = change.concerns(pickup);
        concerned += concerns ? 1 : 0;
        bool changedAsExpected = false;
        for (int panel = 0; panel < kDefaultPanels; ++panel) {
            const Rgb was = PixelAtPickup(before, panel, pickup);
            const Rgb is = PixelAtPickup(after, panel, pickup);
            // Exact equality, with no tolerance, is what catches a setting that leaks into other
            // pickups.
            if (!concerns) {
                EXPECT_EQ(was, is) << "model " << pickup.model << " at (" << pickup.x << ", "
                                   << pickup.y << "), panel " << panel;
            }
            // One matching panel is enough, since a pulsing glow may look much the same before and
            // after in some of them.
            changedAsExpected = changedAsExpected || change.differsAsExpected(was, is);
        }
        if (concerns) {
            EXPECT_TRUE(changedAsExpected) << "model " << pickup.model << " at (" << pickup.x
                                           << ", " << pickup.y << ") looks the same";
        }
    }
    // Guards against a predicate that matches nothing, which would let the loop pass without
    // testing the change; at least two pickups must match.
    EXPECT_GT(concerned, 1) << "the world has too few pickups for this change";
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Settings, PictureChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// With money off, its places stay as the ground is; with it on, they pulse.
TEST_F(SimTest, MoneyPulsesOverThePanelsAndStaysDarkWhenOff) {
    ASSERT_EQ(Run({"--png", "on.png"}).exitStatus, 0);
    const std::string config = InFolder(kConfigFile);
    WriteFile(config, WithIniValue(ReadFile(config), "Settings", "DoMoneyGlowing", "0"));
    ASSERT_EQ(Run({"--png", "off.png"}).exitStatus, 0);
    const PngPicture on(InFolder("on.png"));
    const PngPicture off(InFolder("off.png"));
    for (const sim::WorldPickup& pickup : sim::DefaultWorld().pickups) {
        if (!IsGlowingMoney(pickup)) {
            continue;
        }
        bool pulses = false;
        // Panel 0 is the baseline, so the comparison starts at panel 1. With money on, one
        // differing panel proves a pulse; with it off, each panel must equal the baseline.
        for (int panel = 1; panel < kDefaultPanels; ++panel) {
            pulses = pulses || PixelAtPickup(on, panel, pickup) != PixelAtPickup(on, 0, pickup);
            EXPECT_EQ(PixelAtPickup(off, panel, pickup), PixelAtPickup(off, 0, pickup));
        }
        EXPECT_TRUE(pulses) << "money at " << pickup.x << " m does not pulse";
    }
}

}  // namespace
