// The trace of one frame holds the calls the glow pass makes for the built-in world: with
// every pickup blinking in step, the clock fixes which coronas are lit, so the calls of
// each kind can be counted from the world alone.
#include "sim_fixture.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using sim::Condition;
using sim::PickupKind;

// Ties one clock value to the lit state it gives both coronas. ExpectedCalls turns the two flags
// into call counts, and the test hands the clock to the run, so the flags and the clock must
// agree.
struct BlinkPhase {
    const char* name;
    // The first millisecond of a blink step: 2560 / 512 = 5.
    std::uint32_t clockMs;
    bool outerLit;  // at this clock, for every pickup, without a random draw
    bool innerLit;
};

// One blink step is 512 ms; the outer corona is lit in steps 4 to 7, the inner one a step
// later. Steps 3 and 4 draw at random for one of them, so they are left out.
const BlinkPhase kPhases[] = {
    {"Step0OuterDarkInnerLit", 0, false, true},
    {"Step2BothDark", 1024, false, false},
    {"Step5BothLit", 2560, true, true},
};

using Counts = std::map<std::string, int>;

// Builds the counts under two kinds of key, the bare function name and the name followed by the
// part it serves, because the test tallies a glow call under both. CGame::Process starts at 1 for
// the single frame and has no part.
Counts ExpectedCalls(const BlinkPhase& phase) {
    const sim::World& world = sim::DefaultWorld();
    Counts counts{{"CGame::Process", 1}};
    for (const sim::WorldPickup& pickup : world.pickups) {
        if (IsSkippedSlot(pickup)) {
            continue;
        }
        const float distance = sim::DistanceFromCamera(world, pickup);
        // Only centred and coloured pickups look at this; money and collectibles are decided by
        // distance alone.
        const bool glowByte = pickup.condition != Condition::kGlowByteClear;
        switch (pickup.kind) {
            case PickupKind::kCollectible:
            case PickupKind::kMoney:
                // The comparison is strict, so money at exactly 20 m or a collectible at exactly
                // 14 m adds nothing.
                if (distance < (pickup.kind == PickupKind::kMoney ? 20.0f : 14.0f)) {
                    ++counts["CCoronas::RegisterCorona"];
                    ++counts["CShadows::StoreStaticShadow"];
                    ++counts["CCoronas::RegisterCorona pulse"];
                    ++counts["CShadows::StoreStaticShadow pulse"];
                }
                break;
            case PickupKind::kCentred:
                // Adding 0 still creates the key in the map; the erase at the end takes such
                // entries out again.
                counts["CCoronas::RegisterCorona"] += glowByte ? 1 : 0;
                counts["CCoronas::RegisterCorona centred"] += glowByte ? 1 : 0;
                break;
            case PickupKind::kColoured:
                if (!glowByte) {
                    break;
                }
                // Both coronas are registered even in a dark step. Only the shadows, the player
                // lookup and the light follow the lit flags.
                counts["CCoronas::RegisterCorona"] += 2;
                // One shadow for each lit corona: 1 in Step0OuterDarkInnerLit, 0 in Step2BothDark
                // and 2 in Step5BothLit.
                counts["CShadows::StoreStaticShadow"] +=
                    (phase.outerLit ? 1 : 0) + (phase.innerLit ? 1 : 0);
                counts["FindPlayerPed"] += phase.outerLit ? 1 : 0;
                counts["CPointLights::AddLight"] += phase.outerLit ? 1 : 0;
                ++counts["CCoronas::RegisterCorona outer"];
                ++counts["CCoronas::RegisterCorona inner"];
                counts["CShadows::StoreStaticShadow outer"] += phase.outerLit ? 1 : 0;
                counts["CShadows::StoreStaticShadow inner"] += phase.innerLit ? 1 : 0;
                counts["FindPlayerPed light"] += phase.outerLit ? 1 : 0;
                counts["CPointLights::AddLight light"] += phase.outerLit ? 1 : 0;
                if (pickup.modelData == sim::ModelData::kBox) {
                    // The faint coronas come on top of the two blinking ones whatever the phase,
                    // so a glowing coloured pickup with a box makes 6 corona calls a frame.
                    counts["CCoronas::RegisterCorona"] += 4;
                    const bool transformed = pickup.placing == sim::Placing::kTransform;
                    // Only an object placed by a transform asks the game to place its points, once
                    // for each faint corona.
                    counts["TransformPoint"] += transformed ? 4 : 0;
                    for (const char* faint : {"faint 0", "faint 1", "faint 2", "faint 3"}) {
                        ++counts[std::string("CCoronas::RegisterCorona ") + faint];
                        counts[std::string("TransformPoint ") + faint] += transformed ? 1 : 0;
                    }
                }
                break;
        }
    }
    // Map equality compares keys as well as values, and the trace tally has no key for a function
    // that was not called. In Step2BothDark, for example, a left-over AddLight entry of 0 would
    // fail the comparison.
    std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
    return counts;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BlinkPhase. A failing case then shows its name instead of raw bytes.
void PrintTo(const BlinkPhase& phase, std::ostream* out) {
    *out << phase.name;
}

class TraceTest : public SimTest, public ::testing::WithParamInterface<BlinkPhase> {};

TEST_P(TraceTest, OneFrameHoldsTheGlowPassCallsForTheWorld) {
    const BlinkPhase& phase = GetParam();
    // This run comes first because it leaves the config file that the next lines read and edit.
    ASSERT_EQ(Run({"--no-png", "--frames", "1"}).exitStatus, 0);
    const std::string config = InFolder(kConfigFile);
    // Puts all pickups in step, without which one clock value would not fix the lit flags for the
    // whole world. The edit has to be on disk before the traced run starts.
    WriteFile(config, WithIniValue(ReadFile(config), "Settings", "RandomPickupsGlowing", "0"));

    const SimResult result = Run({"--no-png", "--frames", "1", "--start-ms",
                                  std::to_string(phase.clockMs), "--trace", "trace.jsonl"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;

    Counts counts;
    std::istringstream lines(ReadFile(InFolder("trace.jsonl")));
    std::string line;
    // The first record describes the run and is no call, so it is taken off before the loop, which
    // asks each line for a frame and a function.
    ASSERT_TRUE(std::getline(lines, line));
    const nlohmann::json start = nlohmann::json::parse(line);
    EXPECT_EQ(start.at("record"), "start");
    // Shows that the edited setting reached the plug-in: the 0 in the file arrives as false.
    EXPECT_EQ(start.at("settings").at("Settings").at("RandomPickupsGlowing"), false);
    EXPECT_EQ(start.at("settings").at("CoronaSettings").at("PickupOuterCoronaIntensity"), 96);
    EXPECT_EQ(start.at("colours").at("Shotgun"), nlohmann::json::array({45, 155, 90, 255}));
    EXPECT_EQ(start.at("pickups").size(), sim::DefaultWorld().pickups.size());
    while (std::getline(lines, line)) {
        const nlohmann::json call = nlohmann::json::parse(line);
        EXPECT_EQ(call.at("frame"), 1);
        EXPECT_EQ(call.at("clock"), phase.clockMs);
        ASSERT_TRUE(call.at("arguments").is_object());
        const std::string function = call.at("function");
        ++counts[function];
        if (function != "CGame::Process") {
            // Every glow call names the pickup it serves.
            const nlohmann::json& pickup = call.at("pickup");
            const std::size_t slot = pickup.at("slot");
            // An ASSERT and not an EXPECT, because the next line uses the slot as an index into
            // the world's list.
            ASSERT_LT(slot, sim::DefaultWorld().pickups.size()) << line;
            EXPECT_EQ(pickup.at("model"), sim::DefaultWorld().pickups[slot].model) << line;
            // An outer corona thus raises both "CCoronas::RegisterCorona" and
            // "CCoronas::RegisterCorona outer", the same pair of keys ExpectedCalls fills.
            ++counts[function + " " + pickup.at("part").get<std::string>()];
        }
        if (function == "CCoronas::RegisterCorona") {
            const nlohmann::json& arguments = call.at("arguments");
            for (const char* name : {"id", "red", "green", "blue", "intensity", "position", "size",
                                     "coronaType", "whiteCore"}) {
                EXPECT_TRUE(arguments.contains(name)) << name << " missing in " << line;
            }
        }
    }
    // Comparing whole maps also catches a function or part that was not expected at all, not just
    // a wrong count.
    EXPECT_EQ(counts, ExpectedCalls(phase));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(BlinkSteps, TraceTest, ::testing::ValuesIn(kPhases),
                         [](const auto& info) { return std::string(info.param.name); });

// Slot 12 holds a shotgun on a simple transform: two blinking and four faint coronas a frame.
TEST_F(SimTest, TraceFilterKeepsOnlyTheChosenSlotAndFunction) {
    const SimResult result = Run({"--no-png", "--frames", "2", "--trace", "trace.jsonl",
                                  "--trace-filter", "slot:12,function:RegisterCorona"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // Two blinking and four faint coronas make 6 calls a frame, and 2 frames make 12.
    EXPECT_NE(result.out.find("(12 calls)"), std::string::npos) << result.out;
    std::istringstream lines(ReadFile(InFolder("trace.jsonl")));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    // The filter applies to calls only; the start record is still written.
    EXPECT_EQ(nlohmann::json::parse(line).at("record"), "start");
    std::map<std::string, int> parts;
    while (std::getline(lines, line)) {
        const nlohmann::json call = nlohmann::json::parse(line);
        EXPECT_EQ(call.at("function"), "CCoronas::RegisterCorona") << line;
        EXPECT_EQ(call.at("pickup").at("slot"), 12) << line;
        EXPECT_EQ(call.at("pickup").at("category"), "Shotgun") << line;
        ++parts[call.at("pickup").at("part")];
    }
    EXPECT_EQ(parts, (std::map<std::string, int>{{"outer", 2},
                                                 {"inner", 2},
                                                 {"faint 0", 2},
                                                 {"faint 1", 2},
                                                 {"faint 2", 2},
                                                 {"faint 3", 2}}));
}

}  // namespace
