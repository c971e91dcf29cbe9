// The frame pass allocates nothing. This program replaces malloc, calloc and realloc to
// count them; the host's services are counting stand-ins that allocate nothing either.
#include <orvalis/entry_points.h>
#include <orvalis/settings.h>

#include "glow/settings.h"
#include "glow_world.h"
#include "host/host_globals.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

// glibc's own entry points to its allocator. The replacements below forward to them, since calling
// malloc from inside malloc would recurse.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);

namespace {

// Both counters are initialised by constants, so they are valid even for allocations made before
// main.
bool g_counting = false;
long g_allocations = 0;

// Counts only while the flag is up, which leaves out what GoogleTest and the test's own setup
// allocate.
void Count() {
    if (g_counting) {
        ++g_allocations;
    }
}

}  // namespace

// The library's ordinary operator new gets its memory here too, so containers and make_unique are
// counted. free needs no replacement, as the blocks still come from the C library.
extern "C" void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, std::size_t size) {
    Count();
    return __libc_realloc(pointer, size);
}

namespace {

// Counts corona, shadow and light calls only. The test uses it to show that the frames did real
// work.
long g_hostCalls = 0;
CPed* g_player = nullptr;

// The recorder used by other tests appends to vectors, which would allocate during the frame.
// These functions only raise a number.
void CountCorona(unsigned long long, CEntity*, unsigned char, unsigned char, unsigned char,
                 unsigned char, const CVector&, float, float, unsigned char, unsigned char,
                 unsigned char, unsigned char, unsigned char, float, bool, float, bool, float, bool,
                 bool) {
    ++g_hostCalls;
}
void CountShadow(unsigned long long, unsigned char, RwTexture*, CVector*, float, float, float,
                 float, short, unsigned char, unsigned char, unsigned char, float, float, float,
                 bool, float) {
    ++g_hostCalls;
}
void CountLight(unsigned char, CVector, CVector, float, float, float, float, unsigned char, bool,
                CEntity*) {
    ++g_hostCalls;
}
CPed* FindPlayer(int) {
    return g_player;
}
void Transform(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in) {
    out = {transform.m_vPosn.x + in.x, transform.m_vPosn.y + in.y, transform.m_vPosn.z + in.z};
}
void HostUpdate() {}

TEST(GlowAllocationTest, FramesWithEveryKindOfGlowAllocateNothing) {
    const auto world = std::make_unique<GlowWorld>();
    world->Install();
    RegisterCorona = &CountCorona;
    StoreStaticShadow = &CountShadow;
    AddLight = &CountLight;
    FindPlayerPed = &FindPlayer;
    TransformPoint = &Transform;
    ProcessGame = &HostUpdate;
    g_player = world->Player();

    // This test has no fixture to restore settings, so it keeps the old value itself.
    const bool disableInCutscene = bDisableInCutscene;
    bDisableInCutscene = false;
    const std::uint16_t models[] = {953, 1212, 2782, 349, 372, 1241, 1240, 400, 336};
    int slot = 0;
    // Nine models with four copies each make 36 pickups. Objects lie 0x200 apart, so their
    // addresses give different phases, and the slots go up in sevens to 245, with gaps between
    // them. Odd copies get a matrix, in record 0 or 1, so both world-point paths run.
    for (const std::uint16_t model : models) {
        world->SetModelBox(model, {0, 0, 0}, {1, 2, 3});
        for (int copy = 0; copy < 4; ++copy, ++slot) {
            const std::uintptr_t object = world->PlaceObject(
                0x1000 + static_cast<std::size_t>(slot) * 0x200, model, {1.0f, 2.0f, 0.5f});
            if (copy % 2 == 1) {
                world->GiveMatrix(object, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 0.5f}},
                                  copy / 2);
            }
            world->SetPickup(slot * 7, object);
        }
    }

    // The replacement does count: a control allocation.
    g_counting = true;
    // Without this check, a replacement that was never linked in would leave the count at zero and
    // the test would pass for nothing.
    auto control = std::make_unique<std::vector<int>>(16);
    g_counting = false;
    ASSERT_GE(g_allocations, 1);
    g_allocations = 0;

    // 8192 / 256 gives 32 frames. Counting is on only around the hook, so the world's own work is
    // left out.
    for (std::uint32_t clock = 0; clock < 16 * 512; clock += 256) {
        world->SetClock(clock);
        g_counting = true;
        HookOf_ProcessGame();
        g_counting = false;
    }
    bDisableInCutscene = disableInCutscene;

    EXPECT_EQ(g_allocations, 0);
    // More than 256 calls over 32 frames, an average above eight a frame, rules out a pass that
    // returned early.
    EXPECT_GT(g_hostCalls, 32 * 8);
}

}  // namespace
