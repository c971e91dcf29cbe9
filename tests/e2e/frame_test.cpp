// Frames through the real hook: the game's own update runs first, then the glow of
// every active slot, unless a cutscene switches it off.
#include "child_process.h"
#include "plugin_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace {

using karvo::CallsOf;

// A shotgun with a matrix and a box longest along y, a collectible and money near the
// camera, a centred-only icon, and one inactive slot.
struct SmallWorld {
    const karvo::Object* shotgun = nullptr;
    const karvo::Object* collectible = nullptr;
    const karvo::Object* money = nullptr;
    const karvo::Object* centred = nullptr;
};

SmallWorld BuildSmallWorld() {
    SmallWorld world;
    karvo::ObjectSpec shotgun;
    shotgun.modelId = 349;
    shotgun.hasMatrix = true;
    shotgun.matrix.translation = {10.0f, 20.0f, 3.0f};
    world.shotgun = PlacePickup(0, shotgun);
    karvo::SetModel(349, {true, {-0.5f, -1.0f, -0.1f}, {0.5f, 2.0f, 0.1f}});

    karvo::ObjectSpec collectible;
    collectible.modelId = 953;
    collectible.position = {3.0f, 0.0f, 0.0f};
    world.collectible = PlacePickup(1, collectible);

    karvo::ObjectSpec money;
    money.modelId = 1212;
    money.position = {0.0f, 5.0f, 0.0f};
    world.money = PlacePickup(2, money);

    karvo::ObjectSpec centred;
    centred.modelId = 1240;
    centred.position = {-4.0f, 0.0f, 0.0f};
    world.centred = PlacePickup(3, centred);

    karvo::ObjectSpec hidden;
    hidden.modelId = 349;
    karvo::PickupSpec inactive;
    inactive.object = karvo::AddObject(hidden);
    inactive.flags = 0x09;  // collected
    karvo::SetPickup(619, inactive);
    return world;
}

TEST(Frames, GlowEveryActivePickupAfterTheGamesOwnUpdate) {
    RunInChild([] {
        PluginProcess process;
        process.WriteConfig("[Settings]\nRandomPickupsGlowing = 0\n");
        const SmallWorld world = BuildSmallWorld();
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);
        karvo::SetClock(5 * 512);  // outer and inner lit, no flicker

        const std::vector<karvo::HostCall> calls = process.RunFrames(1);
        ASSERT_FALSE(calls.empty());
        EXPECT_TRUE(std::holds_alternative<karvo::GameProcessCall>(calls.front().details))
            << "the game's own update runs first";
        EXPECT_EQ(karvo::FrameCount(), 1u);

        const auto coronas = CallsOf<karvo::RegisterCoronaCall>(calls);
        const auto shadows = CallsOf<karvo::StoreStaticShadowCall>(calls);
        const auto lights = CallsOf<karvo::AddLightCall>(calls);
        // Shotgun: outer, inner and four extent coronas; collectible, money, centred: one each.
        ASSERT_EQ(coronas.size(), 9u);
        EXPECT_EQ(shadows.size(), 4u);  // shotgun twice, collectible, money
        EXPECT_EQ(lights.size(), 1u);

        const unsigned long long shotgun = IdOf(world.shotgun);
        EXPECT_EQ(coronas[0].id, shotgun);
        EXPECT_EQ(coronas[0].red, 20);  // 45 155 90 at 0.45
        EXPECT_EQ(coronas[0].green, 69);
        EXPECT_EQ(coronas[0].blue, 40);
        EXPECT_EQ(coronas[0].intensity, 96);
        EXPECT_EQ(coronas[0].size, 0.76f);
        EXPECT_EQ(coronas[0].position, (karvo::Vec3{10.0f, 20.0f, 3.0f}));
        EXPECT_EQ(shadows[0].id, shotgun);
        EXPECT_EQ(shadows[0].red, 9);  // 45 155 90 at 0.2
        EXPECT_EQ(shadows[0].green, 31);
        EXPECT_EQ(shadows[0].blue, 18);
        EXPECT_EQ(lights[0].red, 45.0f * 0.0039f);
        EXPECT_EQ(coronas[1].id, shotgun + 1);
        EXPECT_EQ(coronas[1].intensity, 128);
        for (int i = 0; i < 4; ++i) {
            const karvo::RegisterCoronaCall& extent = coronas[2 + i];
            EXPECT_EQ(extent.id, shotgun + 8 + i);
            EXPECT_EQ(extent.red, 6);  // 45 155 90 at 0.15
            EXPECT_EQ(extent.green, 23);
            EXPECT_EQ(extent.blue, 13);
            EXPECT_EQ(extent.coronaType, 0);
        }
        // Longest along y (3.0): the identity matrix's row at 0x20 carries local y.
        EXPECT_EQ(coronas[5].position, (karvo::Vec3{10.0f, 20.0f, 6.0f}));

        EXPECT_EQ(coronas[6].id, IdOf(world.collectible));
        EXPECT_EQ(coronas[7].id, IdOf(world.money));
        EXPECT_EQ(coronas[7].red, 0);
        EXPECT_EQ(coronas[8].id, IdOf(world.centred) + 9);
        EXPECT_EQ(coronas[8].red, 126);  // Health 255 100 100 at 0.495
        EXPECT_EQ(coronas[8].green, 49);
    });
}

// The game's objects lie where the low 9 bits of their addresses vary, so that adding the
// address to the clock carries into the blink step for some of them and not for others.
TEST(Frames, WithRandomGlowingEachPickupBlinksAtItsOwnAddressesStep) {
    RunInChild([] {
        PluginProcess process;
        std::vector<const karvo::Object*> objects;
        for (int slot = 0; slot < 16; ++slot) {
            karvo::ObjectSpec shotgun;
            shotgun.modelId = 349;
            objects.push_back(PlacePickup(slot, shotgun));
        }
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);
        constexpr std::uint32_t kClock = 5 * 512 + 0x123;
        karvo::SetClock(kClock);
        const auto coronas = CallsOf<karvo::RegisterCoronaCall>(process.RunFrames(1));

        int carried = 0;
        for (const karvo::Object* object : objects) {
            const unsigned long long id = IdOf(object);
            const unsigned long long step = ((kClock + id) >> 9) & 7;
            if (step == 3 || step == 4) {
                continue;  // one of the two coronas flickers with a random draw
            }
            carried += ((kClock & 0x1FF) + (id & 0x1FF)) >= 0x200 ? 1 : 0;
            const auto outer = std::find_if(coronas.begin(), coronas.end(),
                                            [id](const auto& corona) { return corona.id == id; });
            ASSERT_NE(outer, coronas.end());
            EXPECT_EQ(outer->red != 0, step > 3) << "object " << object << ", step " << step;
        }
        EXPECT_GT(carried, 0) << "no object's address carried into the blink step";
    });
}

TEST(Frames, ACutsceneStopsTheGlowButNotTheGamesUpdate) {
    RunInChild([] {
        PluginProcess process;
        BuildSmallWorld();
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);
        karvo::SetCutsceneRunning(1);
        const std::vector<karvo::HostCall> calls = process.RunFrames(3);
        EXPECT_EQ(calls.size(), 3u);
        EXPECT_TRUE(GlowCalls(calls).empty());
        EXPECT_EQ(karvo::FrameCount(), 3u);

        karvo::SetCutsceneRunning(0);
        EXPECT_FALSE(GlowCalls(process.RunFrames(1)).empty());
    });
}

TEST(Frames, WithTheCutsceneRuleOffPickupsGlowDuringCutscenes) {
    RunInChild([] {
        PluginProcess process;
        process.WriteConfig("[Settings]\nDisableInCutscene = 0\n");
        BuildSmallWorld();
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);
        karvo::SetCutsceneRunning(1);
        EXPECT_FALSE(GlowCalls(process.RunFrames(1)).empty());
    });
}

}  // namespace
