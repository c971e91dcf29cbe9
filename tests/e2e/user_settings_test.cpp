// A start that finds a player's settings: they steer every frame, the ones that do
// not fit are read by their rules, and the file keeps what the player wrote.
#include "child_process.h"
#include "plugin_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using karvo::CallsOf;
using karvo::RegisterCoronaCall;

// Nine models that all take their colour from the single Melee key.
constexpr std::uint16_t kMeleeModels[] = {331, 333, 335, 338, 339, 341, 334, 337, 336};

// Outer corona lit, inner lit, no flicker draw: step 5 with every pickup in step.
constexpr std::uint32_t kClockAtStepFive = 5 * 512 + 100;

karvo::ObjectSpec PickupOfModel(std::uint16_t model, float x) {
    karvo::ObjectSpec description;
    description.modelId = model;
    description.position = {x, 10.0f, 0.0f};
    return description;
}

// Ids count from the object's address: the tests below look for the outer corona at the address
// itself, the extent corona at +8 and the centred one at +9.
std::vector<RegisterCoronaCall> CoronasWithId(const std::vector<karvo::HostCall>& calls,
                                              unsigned long long id) {
    std::vector<RegisterCoronaCall> found;
    for (const RegisterCoronaCall& corona : CallsOf<RegisterCoronaCall>(calls)) {
        if (corona.id == id) {
            found.push_back(corona);
        }
    }
    return found;
}

TEST(UserSettings, RecolourEveryMappedModelAndApplyTheirRules) {
    RunInChild([] {
        PluginProcess process;
        // Written before Start, since the settings are read during the start.
        process.WriteConfig(
            "; my settings\n"
            "[Colors]\n"
            "Melee = 100 200 40\n"
            "[CoronaSettings]\n"
            "PickupCoronaIntensity = 300\n"
            "CoronaScale = 4.0\n"
            "OtherCoronaType = 261\n"
            "[Settings]\n"
            "EmitLight = true\n"
            "RandomPickupsGlowing = 0\n");
        // Kept because the expected corona ids are worked out from the objects' addresses.
        std::vector<const karvo::Object*> objects;
        for (int slot = 0; slot < static_cast<int>(std::size(kMeleeModels)); ++slot) {
            // Each model gets its own slot, and the pickups stand 2 units apart, from x = 0 to x =
            // 16.
            objects.push_back(PlacePickup(slot, PickupOfModel(kMeleeModels[slot], 2.0f * slot)));
            karvo::SetModel(kMeleeModels[slot], {true, {0, 0, 0}, {0.1f, 0.9f, 0.2f}});
        }
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);
        karvo::SetClock(kClockAtStepFive);

        const std::vector<karvo::HostCall> calls = process.RunFrames(1);
        for (const karvo::Object* object : objects) {
            const std::vector<RegisterCoronaCall> outer = CoronasWithId(calls, IdOf(object));
            ASSERT_EQ(outer.size(), 1u);
            // 100 * 0.45 = 45, 200 * 0.45 = 90, 40 * 0.45 = 18.
            EXPECT_EQ(outer[0].red, 45);
            EXPECT_EQ(outer[0].green, 90);
            EXPECT_EQ(outer[0].blue, 18);
            // 261 - 256 = 5.
            EXPECT_EQ(outer[0].coronaType, 5) << "261 keeps its low 8 bits";
            // The outer corona is 0.76 of the scale: 1.5 * 0.76 = 1.14, where an unclamped 4.0
            // would give 3.04.
            EXPECT_EQ(outer[0].size, 1.5f * 0.76f) << "a scale of 4.0 is used as 1.5";
            const std::vector<RegisterCoronaCall> extent = CoronasWithId(calls, IdOf(object) + 8);
            ASSERT_EQ(extent.size(), 1u);
            // 300 - 256 = 44, so a value too large for a byte wraps around and is not capped at
            // 255.
            EXPECT_EQ(extent[0].intensity, 44) << "300 keeps its low 8 bits";
            EXPECT_EQ(extent[0].size, 1.5f);
        }
        // The switch is read as a number, and a word is not one, so the light stays off.
        EXPECT_TRUE(CallsOf<karvo::AddLightCall>(calls).empty()) << "'true' reads as 0";

        // Read after the start has added the missing keys, so these checks show that the player's
        // comment and out-of-range texts were not rewritten with the values in use.
        const std::string stored = process.ReadConfig();
        EXPECT_NE(stored.find("; my settings"), std::string::npos) << stored;
        EXPECT_NE(stored.find("CoronaScale = 4.0"), std::string::npos) << stored;
        EXPECT_NE(stored.find("EmitLight = true"), std::string::npos) << stored;
        EXPECT_NE(stored.find("Melee = 100 200 40"), std::string::npos) << stored;
        EXPECT_NE(stored.find("Shotgun = 45 155 90 255"), std::string::npos)
            << "missing keys are added with their defaults\n"
            << stored;
    });
}

// One text for CoronaScale and the scale the plug-in should end up using. The name becomes part of
// the test's name, so it may hold only letters, digits and underscores.
struct ScaleCase {
    const char* name;
    const char* text;
    float used;
};

// GoogleTest finds this by argument-dependent lookup and shows the setting's text in its messages
// in place of the struct's raw bytes.
void PrintTo(const ScaleCase& scale, std::ostream* out) {
    *out << '"' << scale.text << '"';
}

class CoronaScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CoronaScaleTest, IsClampedAndNeverNaN) {
    const ScaleCase scale = GetParam();
    RunInChild([scale] {
        PluginProcess process;
        process.WriteConfig(std::string("[CoronaSettings]\nCoronaScale = ") + scale.text + "\n");
        const karvo::Object* centred = PlacePickup(0, PickupOfModel(1241, 0.0f));
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);
        const std::vector<RegisterCoronaCall> coronas =
            CallsOf<RegisterCoronaCall>(process.RunFrames(1));
        // Exactly one corona is expected from this pickup, so its size can be checked without
        // searching by id.
        ASSERT_EQ(coronas.size(), 1u);
        EXPECT_EQ(coronas[0].id, IdOf(centred) + 9);
        // The centred corona is 1.2 times the scale: "0.75" gives 0.9, while "1.6" is first cut to
        // 1.5 and gives 1.8.
        EXPECT_EQ(coronas[0].size, scale.used * 1.2f);
        EXPECT_FALSE(std::isnan(coronas[0].size));
    });
}

// The cases sit on, just outside and far outside the limits 0.2 and 1.5. "1e300" is beyond a
// float's range and still ends at 1.5. "nan" compares false with both limits, so clamping alone
// would not catch it, and it becomes 1.0. "big" has no number in it and ends at the lower limit,
// as 0 would.
INSTANTIATE_TEST_SUITE_P(
    Texts, CoronaScaleTest,
    ::testing::Values(ScaleCase{"Lowest", "0.2", 0.2f}, ScaleCase{"BelowLowest", "0.19", 0.2f},
                      ScaleCase{"Tenth", "0.1", 0.2f}, ScaleCase{"Inside", "0.75", 0.75f},
                      ScaleCase{"AboveHighest", "1.6", 1.5f}, ScaleCase{"Huge", "1e300", 1.5f},
                      ScaleCase{"Negative", "-3", 0.2f}, ScaleCase{"NotANumber", "nan", 1.0f},
                      ScaleCase{"Word", "big", 0.2f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
