// --unload-after: the loader unloads the plug-in with dlclose partway through the run, and
// the frames after it, running through the hook the plug-in left, ask the game for exactly
// what the frames before it asked.
#include "sim_fixture.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace {

// Each frame's calls as the trace gives them, without the frame number and clock.
std::vector<std::vector<std::string>> CallsByFrame(const std::string& trace) {
    std::vector<std::vector<std::string>> frames;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        const nlohmann::json call = nlohmann::json::parse(line);
        if (!call.contains("frame")) {
            continue;  // the run's first record
        }
        const std::size_t frame = call.at("frame");
        frames.resize(std::max(frames.size(), frame));
        frames[frame - 1].push_back(call.at("function").dump() + call.at("arguments").dump());
    }
    return frames;
}

using UnloadTest = SimTest;

TEST_F(UnloadTest, FramesAfterTheUnloadAskWhatTheFramesBeforeAsked) {
    ASSERT_EQ(Run({"--no-png", "--frames", "1"}).exitStatus, 0);
    // All in step, no light (its radius is a random draw), at blink step 5 (no flicker
    // draw); a clock step of 4096 ms repeats both the blink and the pulse.
    const std::string config = InFolder(kConfigFile);
    std::string text = WithIniValue(ReadFile(config), "Settings", "RandomPickupsGlowing", "0");
    WriteFile(config, WithIniValue(text, "Settings", "EmitLight", "0"));

    const SimResult result = Run({"--no-png", "--frames", "4", "--start-ms", "2560", "--step-ms",
                                  "4096", "--unload-after", "2", "--trace", "trace.jsonl"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("unloaded:  after frame 2 (dlclose)"), std::string::npos)
        << result.out;

    const std::vector<std::vector<std::string>> frames =
        CallsByFrame(ReadFile(InFolder("trace.jsonl")));
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_GT(frames[0].size(), 1u) << "the plug-in glows";
    for (std::size_t frame = 1; frame < frames.size(); ++frame) {
        EXPECT_EQ(frames[frame], frames[0]) << "frame " << frame + 1;
    }
}

}  // namespace
