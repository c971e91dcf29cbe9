// --explain over one pickup in a small world per case: each rule of the glow that skips a
// slot, and what a glowing one registers, in the words the run prints for the frame.
#include "sim_fixture.h"

#include "sim_test_paths.h"

#include <filesystem>

namespace {

// One frame at 2560 ms: blink step 5 for the outer corona and 4 for the inner one (the
// world's first object lies on a 4096-byte boundary, so the address shifts no step), and
// pulse step 512, where money and collectibles glow brightest.
const std::vector<std::string> kOneFrame = {"--no-png", "--frames", "1", "--start-ms", "2560"};

struct ExplainCase {
    const char* name;
    const char* pickup;         // the one pickup of the world, in slot 5 unless it says otherwise
    const char* settings = "";  // lines of Orvalis.ini before its first start
    bool cutscene = false;
    const char* words = "";  // what the frame's line says after "frame 1 (2560 ms): "
};

const ExplainCase kExplainCases[] = {
    {"SlotEmpty", R"({"slot": 5, "flags": 0, "model": 349, "position": [3, 4, 2]})", "", false,
     "skipped: slot empty (flags 0x00, bit 3 clear)"},
    {"Collected", R"({"slot": 5, "flags": 9, "model": 349, "position": [3, 4, 2]})", "", false,
     "skipped: collected (flags 0x09, bit 0 set)"},
    {"NoObject", R"({"slot": 5, "object": false})", "", false, "skipped: no object"},
    {"ObjectStateNegative",
     R"({"slot": 5, "model": 349, "position": [3, 4, 2], "objectState": -1})", "", false,
     "skipped: object state -1 is negative"},
    {"GlowByteZero", R"({"slot": 5, "model": 349, "position": [3, 4, 2], "glowByte": 0})", "",
     false, "skipped: glow byte zero"},
    {"CollectibleAt14m", R"({"slot": 5, "model": 953, "position": [14, 0, 2]})", "", false,
     "skipped: beyond 14 m (collectible) at 14.00 m"},
    {"MoneyBeyond20m", R"({"slot": 5, "model": 1212, "position": [0, -20.5, 2]})", "", false,
     "skipped: beyond 20 m (money) at 20.50 m"},
    {"MoneySwitchedOff", R"({"slot": 5, "model": 1212, "position": [3, 4, 2]})",
     "[Settings]\nDoMoneyGlowing = 0\n", false, "skipped: switched off by DoMoneyGlowing = 0"},
    {"CollectiblesSwitchedOff", R"({"slot": 5, "model": 2782, "position": [3, 4, 2]})",
     "[Settings]\nDoCollectiblesGlowing = 0\n", false,
     "skipped: switched off by DoCollectiblesGlowing = 0"},
    {"Cutscene", R"({"slot": 5, "model": 349, "position": [3, 4, 2]})", "", true,
     "skipped: a cutscene runs (DisableInCutscene = 1)"},
    {"ShotgunLit", R"({"slot": 5, "model": 349, "position": [3, 4, 2]})", "", false,
     "coloured glow in Shotgun 45 155 90: outer lit corona 20 69 40 at intensity 96, size 0.76 "
     "(step 5), shadow 9 31 18, a light; inner lit corona 20 69 40 at intensity 128, size 0.6 "
     "(step 4), shadow 9 31 18; 4 faint coronas 6 23 13 at intensity 128, size 1"},
    {"LitWithoutLightOrRow", R"({"slot": 5, "model": 1550, "position": [3, 4, 2], "heading": 90})",
     "[Settings]\nEmitLight = 0\n", false,
     "coloured glow in Default 128 128 128: outer lit corona 57 57 57 at intensity 96, size 0.76 "
     "(step 5), shadow 25 25 25, no light (EmitLight = 0); inner lit corona 57 57 57 at "
     "intensity 128, size 0.6 (step 4), shadow 25 25 25; no faint row: model 1550 has no model "
     "info"},
    {"CentredHealth", R"({"slot": 5, "model": 1240, "position": [3, 4, 2]})", "", false,
     "centred glow in Health 255 100 100: centred corona 126 49 49 at intensity 160, size 1.2"},
    {"MoneyAtTheCamera", R"({"slot": 5, "model": 1212, "position": [0, 0, 2]})", "", false,
     "money pulse at 0.00 m: pulse corona 0 31 0 at intensity 128, size 0.25, shadow 0 31 0"},
    {"CollectibleAtTheCamera", R"({"slot": 5, "model": 954, "position": [0, 0, 2]})", "", false,
     "collectible pulse at 0.00 m: pulse corona 254 254 254 at intensity 128, size 0.6, shadow "
     "254 254 254"},
};

std::string OnePickupWorld(const ExplainCase& testCase) {
    return std::string(R"({"camera": [0, 0, 2], "cutscene": )") +
           (testCase.cutscene ? "true" : "false") +
           R"(, "models": [{"model": 349, "box": {"min": [-0.5, -0.1, -0.1], "max": [0.5, 0.1, 0.1]}}],)" +
           R"( "pickups": [)" + testCase.pickup + "]}";
}

void PrintTo(const ExplainCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class ExplainTest : public SimTest, public ::testing::WithParamInterface<ExplainCase> {};

TEST_P(ExplainTest, SaysWhatTheGlowDidAndWhy) {
    const ExplainCase& testCase = GetParam();
    WriteFile(InFolder("world.json"), OnePickupWorld(testCase));
    std::filesystem::create_directories(InFolder("zarn-config"));
    WriteFile(InFolder(kConfigFile), testCase.settings);
    std::vector<std::string> arguments = kOneFrame;
    arguments.insert(arguments.end(), {"--world", "world.json", "--explain", "5"});

    const SimResult result = Run(arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("explain:   slot 5"), std::string::npos) << result.out;
    const std::string line = std::string("\n  frame 1 (2560 ms): ") + testCase.words + "\n";
    EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Rules, ExplainTest, ::testing::ValuesIn(kExplainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames that say the same are told once; a model names every slot that holds it.
TEST_F(SimTest, ExplainTellsEqualFramesAsOneRangeAndFindsSlotsByModel) {
    const SimResult result = Run({"--no-png", "--frames", "40", "--explain", "model:1212"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    for (const char* slot : {"slot 64 ", "slot 69 "}) {
        EXPECT_NE(result.out.find(std::string("explain:   ") + slot + "(model 1212)"),
                  std::string::npos)
            << slot << " in " << result.out;
    }
    EXPECT_NE(
        result.out.find("  frames 1-40 (0-624 ms): skipped: beyond 20 m (money) at 22.02 m\n"),
        std::string::npos)
        << result.out;
}

// A plug-in that exports Orvalis's settings and tables but glows nothing: the reasons the
// simulator works out no longer match the calls, and with no other plug-in that is a fault.
TEST_F(SimTest, ExplainFailsTheRunWhenTheCallsDisagree) {
    const SimResult result = Run({"--no-png", "--frames", "3", "--plugin",
                                  sim_test::kPluginWithGlowTables, "--explain", "12"});
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_NE(result.err.find("slot 12 (model 349), frame 1 at 0 ms: call 1 of the slot is no "
                              "further call where corona outer"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("DISAGREES"), std::string::npos) << result.out;
}

TEST_F(SimTest, ExplainNeedsAPluginWithOrvalisSettings) {
    const SimResult result =
        Run({"--no-png", "--frames", "1", "--plugin", sim_test::kIdlePlugin, "--explain", "1"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("--explain needs a plug-in that exports Orvalis's settings"),
              std::string::npos)
        << result.err;
}

}  // namespace
