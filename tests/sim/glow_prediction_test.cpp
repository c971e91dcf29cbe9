// The simulator's own statement of the glow rule against the built plug-in, over the sweep
// that the call hash makes: the 64 combinations of the six switches with their own
// intensities, corona types, scale and colours; every kind of pickup alone over many
// clocks; every value of a pickup's flags byte. --explain fails the run at the first call
// in which the two differ.
#include "sim_fixture.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The clock the call hash starts its combinations from, and their 85 steps of 49 ms.
constexpr const char* kCombinationStart = "1234567";
constexpr const char* kCombinationSteps = "85";
constexpr const char* kCombinationStepMs = "49";

// One pickup of each kind the glow tells apart, in slots 0 to 7: a collectible and money
// within range, a coloured pickup on a matrix and one without (its extent coronas ask the
// game's transform), one whose model has no colour of its own, a centred one, and a
// collectible and money out of range.
constexpr const char* kKindsPickups = R"(
  {"slot": 0, "model": 953, "position": [3, 4, 2]},
  {"slot": 1, "model": 1212, "position": [-6, 8, 2]},
  {"slot": 2, "model": 349, "position": [5, -3, 1],
   "matrix": {"row0": [0.8660254, 0.5, 0], "row1": [-0.5, 0.8660254, 0], "row2": [0, 0, 1]}},
  {"slot": 3, "model": 331, "position": [-4, -7, 1], "heading": 30},
  {"slot": 4, "model": 1550, "position": [8, 8, 1], "heading": 0},
  {"slot": 5, "model": 1240, "position": [0, 6, 1]},
  {"slot": 6, "model": 2782, "position": [30, 0, 2]},
  {"slot": 7, "model": 1212, "position": [0, -25, 2]})";
constexpr int kKindCount = 8;

constexpr const char* kModels = R"(
  {"model": 349, "box": {"min": [-0.55, -0.04, -0.1], "max": [0.55, 0.04, 0.1]}},
  {"model": 331, "box": {"min": [-0.02, -0.14, -0.01], "max": [0.02, 0.16, 0.02]}},
  {"model": 1550, "box": {"min": [-0.4, -0.3, -0.3], "max": [0.4, 0.3, 0.3]}})";

std::string World(const std::string& pickups, bool cutscene = false) {
    return std::string(R"({"camera": [0, 0, 2], "cutscene": )") + (cutscene ? "true" : "false") +
           R"(, "models": [)" + kModels + R"(], "pickups": [)" + pickups + "]}";
}

// The categories in the order the call hash colours them; Special2 and Purple have no key
// in the file.
const char* const kHashOrderCategories[] = {
    "Default", "Melee",        "Throwable",      "Handgun", "Shotgun", "Submachine", "Assault",
    "Sniper",  "Heavy",        "Misc",           "Health",  "Armour",  "Gift",       "Special1",
    nullptr,   "PropertySale", "PropertyLocked", "Yellow",  nullptr,
};

// The settings file of combination `number`, with the values the call hash gives it.
std::string CombinationSettings(int number) {
    const auto byte = [number](int factor, int offset) {
        return std::to_string((number * factor + offset) & 0xFF);
    };
    const auto flag = [number](int bit) { return (number & bit) != 0 ? "1" : "0"; };
    std::string text = "[Settings]\n";
    text += std::string("DoBBoxCorona = ") + flag(1) + "\n";
    text += std::string("DoMoneyGlowing = ") + flag(2) + "\n";
    text += std::string("DoCollectiblesGlowing = ") + flag(4) + "\n";
    text += std::string("DisableInCutscene = ") + flag(8) + "\n";
    text += std::string("EmitLight = ") + flag(16) + "\n";
    text += std::string("RandomPickupsGlowing = ") + flag(32) + "\n";
    text += "[CoronaSettings]\n";
    text += "PickupCoronaIntensity = " + byte(37, 11) + "\n";
    text += "PickupCenteredCoronaIntensity = " + byte(53, 160) + "\n";
    text += "PickupOuterCoronaIntensity = " + byte(71, 96) + "\n";
    text += "PickupInnerCoronaIntensity = " + byte(29, 128) + "\n";
    text += "MoneyCoronaType = " + std::to_string(number % 10) + "\n";
    // The call hash sets 0x100 + number, of which the game gets the low byte; the file
    // takes no value above a byte, so it holds what the game gets.
    text += "CollectibleCoronaType = " + std::to_string(number) + "\n";
    text += "CenteredCoronaType = " + std::to_string(number % 3) + "\n";
    text += "OtherCoronaType = " + std::to_string(9 - number % 4) + "\n";
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.6f",
                  static_cast<double>(0.2f + 1.3f * static_cast<float>(number) / 63.0f));
    text += std::string("CoronaScale = ") + scale + "\n";
    text += "[Colors]\n";
    for (int i = 0; i < static_cast<int>(std::size(kHashOrderCategories)); ++i) {
        if (kHashOrderCategories[i] == nullptr) {
            continue;
        }
        const int shift = i * 13;
        text += std::string(kHashOrderCategories[i]) + " = " + byte(19, shift) + " " +
                byte(41, shift + 7) + " " + byte(67, shift + 3) + " " + byte(5, 255 - shift) + "\n";
    }
    return text;
}

class GlowPredictionTest : public SimTest {
protected:
    // Runs the world with these settings and every slot in `slots` explained; the run
    // fails when a call differs from the prediction.
    void ExpectAgreement(const std::string& world, const std::string& settings, int slots,
                         const std::vector<std::string>& clock) {
        WriteFile(InFolder("world.json"), world);
        std::filesystem::create_directories(InFolder("zarn-config"));
        WriteFile(InFolder(kConfigFile), settings);
        std::vector<std::string> arguments = {"--no-png", "--world", "world.json"};
        arguments.insert(arguments.end(), clock.begin(), clock.end());
        for (int slot = 0; slot < slots; ++slot) {
            arguments.insert(arguments.end(), {"--explain", std::to_string(slot)});
        }
        const SimResult result = Run(arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_NE(result.out.find(".ini (read"), std::string::npos)
            << "the settings file was not read:\n"
            << result.out;
        EXPECT_EQ(result.out.find("not in an accepted form"), std::string::npos)
            << "a setting of the sweep was refused:\n"
            << result.out;
    }
};

class SettingCombinationTest : public GlowPredictionTest,
                               public ::testing::WithParamInterface<int> {};

TEST_P(SettingCombinationTest, PredictionAgreesWithThePlugin) {
    ExpectAgreement(World(kKindsPickups), CombinationSettings(GetParam()), kKindCount,
                    {"--start-ms", kCombinationStart, "--frames", kCombinationSteps, "--step-ms",
                     kCombinationStepMs});
}

INSTANTIATE_TEST_SUITE_P(CallHashSweep, SettingCombinationTest, ::testing::Range(0, 64));

// The call hash runs a cutscene every 17th clock; a world holds one for the whole run, so
// each value of DisableInCutscene gets a run of its own.
TEST_F(GlowPredictionTest, AgreesInACutsceneWhetherTheGlowStopsOrNot) {
    for (const int number : {0, 63 & ~8, 8, 63}) {
        SCOPED_TRACE("combination " + std::to_string(number));
        ExpectAgreement(
            World(kKindsPickups, true), CombinationSettings(number), kKindCount,
            {"--start-ms", kCombinationStart, "--frames", "17", "--step-ms", kCombinationStepMs});
    }
}

// Each kind alone with the default settings over 1,667 clocks of 5 ms, as the call hash
// sweeps them: more than four seconds, so every pulse and blink step.
TEST_F(GlowPredictionTest, AgreesForEveryKindOverTheBlinkAndPulseCycles) {
    ExpectAgreement(World(kKindsPickups), "", kKindCount,
                    {"--start-ms", "0", "--frames", "1667", "--step-ms", "5"});
}

// Every value of the flags byte, each on a coloured pickup on a matrix of its own slot.
TEST_F(GlowPredictionTest, AgreesForEveryValueOfTheFlagsByte) {
    std::string pickups;
    for (int flags = 0; flags < 256; ++flags) {
        pickups += std::string(flags == 0 ? "" : ",") + R"({"slot": )" + std::to_string(flags) +
                   R"(, "flags": )" + std::to_string(flags) +
                   R"(, "model": 349, "position": [5, -3, 1], "heading": 0})";
    }
    ExpectAgreement(World(pickups), "", 256, {"--start-ms", kCombinationStart, "--frames", "3"});
}

}  // namespace
