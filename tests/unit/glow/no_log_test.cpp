// A frame with every kind of glow writes no log line.
#include <orvalis/entry_points.h>
#include <orvalis/logger.h>

#include "glow_test.h"

namespace {

int g_logLines = 0;

}  // namespace

// Replaces the Android log for everything linked into this program.
extern "C" int __android_log_write(int, const char*, const char*) {
    ++g_logLines;
    return 1;
}

namespace {

using NoLogTest = GlowTest;

TEST_F(NoLogTest, AFrameWithEveryKindOfGlowWritesNoLine) {
    bDisableInCutscene = false;
    bEmitLight = true;
    bDoBBoxCorona = true;
    world_->SetModelBox(349, {0, 0, 0}, {1, 2, 3});
    AddPickup(0, 953);
    AddPickup(1, 1212);
    AddPickup(2, 349);
    AddPickup(3, 1241);
    AddPickup(4, 400);
    world_->SetClock(6 * 512);

    logger->Info("control line");  // the replacement does see the library's writes
    ASSERT_EQ(g_logLines, 1);
    g_logLines = 0;
    HookOf_ProcessGame();
    EXPECT_GT(g_host.coronas.size(), 8u);
    EXPECT_EQ(g_logLines, 0);
}

}  // namespace
