// The hook stays in the game's update for good, so whatever ends the plug-in's life
// before the process ends, a frame must still glow exactly as before: after the loader's
// dlclose, and while the process runs its exit-time destructors.
#include "child_process.h"
#include "plugin_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned kUnloadSeed = 1234;  // the same random draws for every compared frame

// A coloured pickup (colour map), a centred-only one (centred set) and one in the Default
// colour, all near the camera. The model's box adds the extent coronas, whose positions lie
// on the stack: only frames run from the same depth can compare them.
void BuildWorld(bool withModelBox) {
    karvo::ObjectSpec shotgun;
    shotgun.modelId = 349;
    shotgun.position = {2.0f, 3.0f, 0.0f};
    PlacePickup(0, shotgun);
    if (withModelBox) {
        karvo::SetModel(349, {true, {-0.5f, -1.0f, -0.1f}, {0.5f, 2.0f, 0.1f}});
    }

    karvo::ObjectSpec health;
    health.modelId = 1240;
    health.position = {-4.0f, 0.0f, 0.0f};
    PlacePickup(1, health);

    karvo::ObjectSpec unmapped;
    unmapped.modelId = 1241;
    unmapped.position = {0.0f, -6.0f, 0.0f};
    PlacePickup(2, unmapped);
    karvo::SetClock(5 * 512 + 100);
}

std::vector<karvo::CallDetails> OneFrame(PluginProcess& process) {
    std::srand(kUnloadSeed);
    return DetailsOf(process.RunFrames(1));
}

TEST(Unload, FramesAfterTheLoadersDlcloseGlowAsTheFrameBefore) {
    RunInChild([] {
        PluginProcess process;
        BuildWorld(true);
        zarn_loader::ModLoadResult plugin = process.Start();
        ASSERT_EQ(plugin.status, zarn_loader::ModLoadStatus::kLoaded);
        const std::vector<karvo::CallDetails> before = OneFrame(process);
        ASSERT_GT(before.size(), 1u) << "the plug-in glows";

        ASSERT_TRUE(zarn_loader::UnloadMod(plugin));
        EXPECT_EQ(plugin.status, zarn_loader::ModLoadStatus::kUnloaded);
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(OneFrame(process), before) << "frame " << frame + 1 << " after dlclose";
        }
    });
}

// What the frame run at exit works on and must repeat.
PluginProcess* g_process = nullptr;
std::vector<karvo::CallDetails> g_frameBeforeExit;

void RunFrameAtExit() {
    const bool same = OneFrame(*g_process) == g_frameBeforeExit;
    delete g_process;
    if (!same) {
        std::printf("a frame run at exit, after the plug-in's exit-time destructors, differs\n");
    }
    std::fflush(stdout);
    _exit(same ? 0 : 1);
}

TEST(Unload, FrameAtExitGlowsAsTheFrameBefore) {
    RunInChild([] {
        g_process = new PluginProcess;
        BuildWorld(false);
        // The stand-in game's and loader's state is in place before the handler is set.
        karvo::RunFrame();
        karvo::ClearCalls();
        zarn_loader::ClearConfigCalls();
        // Set before the plug-in loads: exit runs it after the plug-in's exit-time destructors.
        ASSERT_EQ(std::atexit(RunFrameAtExit), 0);

        ASSERT_EQ(g_process->Start().status, zarn_loader::ModLoadStatus::kLoaded);
        g_frameBeforeExit = OneFrame(*g_process);
        ASSERT_GT(g_frameBeforeExit.size(), 1u) << "the plug-in glows";
        std::fflush(nullptr);
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
    });
}

}  // namespace
