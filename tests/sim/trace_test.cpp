// The trace of one frame holds the calls the glow pass makes for the built-in world: with
// every pickup blinking in step, the clock fixes which coronas are lit, so the calls of
// each kind can be counted from the world alone.
#include "sim_fixture.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using sim::Condition;
using sim::PickupKind;

struct BlinkPhase {
    const char* name;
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

Counts ExpectedCalls(const BlinkPhase& phase) {
    const sim::World& world = sim::DefaultWorld();
    Counts counts{{"CGame::Process", 1}};
    for (const sim::WorldPickup& pickup : world.pickups) {
        if (IsSkippedSlot(pickup)) {
            continue;
        }
        const float distance = sim::DistanceFromCamera(world, pickup);
        const bool glowByte = pickup.condition != Condition::kGlowByteClear;
        switch (pickup.kind) {
            case PickupKind::kCollectible:
            case PickupKind::kMoney:
                if (distance < (pickup.kind == PickupKind::kMoney ? 20.0f : 14.0f)) {
                    ++counts["CCoronas::RegisterCorona"];
                    ++counts["CShadows::StoreStaticShadow"];
                }
                break;
            case PickupKind::kCentred:
                counts["CCoronas::RegisterCorona"] += glowByte ? 1 : 0;
                break;
            case PickupKind::kColoured:
                if (!glowByte) {
                    break;
                }
                counts["CCoronas::RegisterCorona"] += 2;
                counts["CShadows::StoreStaticShadow"] +=
                    (phase.outerLit ? 1 : 0) + (phase.innerLit ? 1 : 0);
                counts["FindPlayerPed"] += phase.outerLit ? 1 : 0;
                counts["CPointLights::AddLight"] += phase.outerLit ? 1 : 0;
                if (pickup.modelData == sim::ModelData::kBox) {
                    counts["CCoronas::RegisterCorona"] += 4;
                    counts["TransformPoint"] += pickup.placing == sim::Placing::kTransform ? 4 : 0;
                }
                break;
        }
    }
    std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
    return counts;
}

void PrintTo(const BlinkPhase& phase, std::ostream* out) {
    *out << phase.name;
}

class TraceTest : public SimTest, public ::testing::WithParamInterface<BlinkPhase> {};

TEST_P(TraceTest, OneFrameHoldsTheGlowPassCallsForTheWorld) {
    const BlinkPhase& phase = GetParam();
    ASSERT_EQ(Run({"--no-png", "--frames", "1"}).exitStatus, 0);
    const std::string config = InFolder(kConfigFile);
    WriteFile(config, WithIniValue(ReadFile(config), "Settings", "RandomPickupsGlowing", "0"));

    const SimResult result = Run({"--no-png", "--frames", "1", "--start-ms",
                                  std::to_string(phase.clockMs), "--trace", "trace.jsonl"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;

    Counts counts;
    std::istringstream lines(ReadFile(InFolder("trace.jsonl")));
    std::string line;
    while (std::getline(lines, line)) {
        const nlohmann::json call = nlohmann::json::parse(line);
        EXPECT_EQ(call.at("frame"), 1);
        EXPECT_EQ(call.at("clock"), phase.clockMs);
        ASSERT_TRUE(call.at("arguments").is_object());
        const std::string function = call.at("function");
        ++counts[function];
        if (function == "CCoronas::RegisterCorona") {
            const nlohmann::json& arguments = call.at("arguments");
            for (const char* name : {"id", "red", "green", "blue", "intensity", "position", "size",
                                     "coronaType", "whiteCore"}) {
                EXPECT_TRUE(arguments.contains(name)) << name << " missing in " << line;
            }
        }
    }
    EXPECT_EQ(counts, ExpectedCalls(phase));
}

INSTANTIATE_TEST_SUITE_P(BlinkSteps, TraceTest, ::testing::ValuesIn(kPhases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
