// The hooking plug-in beside Orvalis: its hooks of the game's update and of DoPickupGlowing
// chain with Orvalis's hook and with a third hook made afterwards (this test's), each later
// hook running first and reaching the one before; without Orvalis it still loads and hooks
// the update. Each case in a child process.
#include "child_process.h"
#include "game_with_mods.h"

#include "hook_journal.h"

#include <orvalis/zarn_services.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zarn_loader::ModLoadStatus;

constexpr std::uint16_t kModsHiddenModel = 1581;  // the plug-in's model without glow
constexpr std::uint16_t kTestsHiddenModel = 1582;
// The pickup slots that reach the glow function in one frame, filled or not; the expected call
// counts below rest on it.
constexpr int kSlots = 620;
constexpr int kFrames = 2;

zarn_services::IZarn& Loader() {
    void* loader = dlopen("libZarn.so", RTLD_NOW | RTLD_NOLOAD);
    using GetInterfaceFn = void* (*)(const char*);
    auto getInterface = reinterpret_cast<GetInterfaceFn>(dlsym(loader, "GetInterface"));
    return *static_cast<zarn_services::IZarn*>(getInterface("ZarnInterface"));
}

// The result refers to the variable inside the plug-in itself, so every read sees its current
// value. The name must be one the plug-in exports unmangled.
unsigned& ModCounter(void* mod, const char* name) {
    return *static_cast<unsigned*>(dlsym(mod, name));
}

// This test's own hooks, made after the plug-in's.
using UpdateFn = void (*)();
using PickupGlowFn = void (*)(CPickup*);
// HookFunction fills these two with whatever ran before this test's hooks, here the plug-in's
// hooks. They are null until then, so neither hook may run earlier.
UpdateFn g_update = nullptr;
PickupGlowFn g_glow = nullptr;
void* g_mod = nullptr;
std::vector<unsigned> g_modFramesDuringOriginal;

// The plug-in's hook adds to its counter only after its own original returns. A difference of 1
// across g_update() therefore shows that the plug-in's whole hook ran inside this one, once per
// frame.
void TestsUpdateHook() {
    const unsigned before = ModCounter(g_mod, "hookingModFrames");
    g_update();
    g_modFramesDuringOriginal.push_back(ModCounter(g_mod, "hookingModFrames") - before);
}

void TestsGlowHook(CPickup* pickup) {
    // Returning here ends the chain before the plug-in and Orvalis see the pickup. The slot's
    // address decides, not the model, so the pickup placed in slot 2 is the one held back.
    if (reinterpret_cast<void*>(pickup) == karvo::PickupSlot(2)) {
        return;
    }
    g_glow(pickup);
}

int CoronasOf(const std::vector<karvo::HostCall>& calls, const karvo::Object* object) {
    // A pickup's coronas are told apart by ids made from its object's address: for an object at A,
    // the outer one has id A and the inner one A + 1. A fully lit pickup thus counts 2, a hidden
    // one 0.
    const auto id = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object));
    int coronas = 0;
    for (const auto& corona : karvo::CallsOf<karvo::RegisterCoronaCall>(calls)) {
        coronas += corona.id == id || corona.id == id + 1 ? 1 : 0;
    }
    return coronas;
}

// Keeps the journal's own order, which the checks by index depend on.
std::vector<zarn_loader::HookRecord> HooksOf(const std::string& function) {
    std::vector<zarn_loader::HookRecord> hooks;
    for (const zarn_loader::HookRecord& record : zarn_loader::HookJournal()) {
        if (record.function == function) {
            hooks.push_back(record);
        }
    }
    return hooks;
}

TEST(HookingMod, HooksChainWithOrvalisAndWithALaterHook) {
    RunInChild([] {
        GameWithMods game;
        const karvo::Object* modsHidden =
            PlaceModelPickup(0, kModsHiddenModel, {0.0f, 10.0f, 0.0f});
        const karvo::Object* shotgun = PlaceModelPickup(1, kShotgunModel, {3.0f, 10.0f, 0.0f});
        const karvo::Object* testsHidden =
            PlaceModelPickup(2, kTestsHiddenModel, {6.0f, 10.0f, 0.0f});
        const zarn_loader::ModLoadResult orvalis = game.StartOrvalis();
        ASSERT_EQ(orvalis.status, ModLoadStatus::kLoaded) << orvalis.error;
        game.BlinkInStep();
        karvo::SetClock(kClockAtStepFive);
        // Orvalis must be loaded by now: the plug-in looks for it once, in its OnModLoad, and
        // hooks the glow only if it is found then.
        const zarn_loader::ModLoadResult mod = zarn_loader::LoadMod(HOOKING_MOD_PATH, kGamePackage);
        ASSERT_EQ(mod.status, ModLoadStatus::kLoaded) << mod.error;
        g_mod = mod.handle;

        zarn_services::IZarn& zarn = Loader();
        const std::uintptr_t update =
            zarn.GetSymbol(zarn.GetLibraryHandle("libKARVO.so"), "_ZN5CGame7ProcessEv");
        const auto glow =
            reinterpret_cast<std::uintptr_t>(dlsym(orvalis.handle, "_Z15DoPickupGlowingP7CPickup"));
        // Hooking after the plug-in has loaded puts this test's hooks outermost. Done earlier,
        // they would run inside the plug-in's, and the counts below would differ.
        zarn.HookFunction(update, reinterpret_cast<void*>(&TestsUpdateHook),
                          reinterpret_cast<void**>(&g_update));
        zarn.HookFunction(glow, reinterpret_cast<void*>(&TestsGlowHook),
                          reinterpret_cast<void**>(&g_glow));

        std::vector<karvo::HostCall> last;
        for (int frame = 0; frame < kFrames; ++frame) {
            last = game.RunFrame();
        }
        EXPECT_EQ(karvo::FrameCount(), static_cast<std::uint64_t>(kFrames));
        EXPECT_EQ(CoronasOf(last, shotgun), 2) << "the chain reaches Orvalis's glow";
        EXPECT_EQ(CoronasOf(last, modsHidden), 0);
        EXPECT_EQ(CoronasOf(last, testsHidden), 0);

        // The later hook runs first: the plug-in never sees the slot this test keeps back.
        EXPECT_EQ(ModCounter(g_mod, "hookingModGlowCalls"), unsigned{kFrames * (kSlots - 1)});
        // The test keeps slot 2 back and the plug-in then stops slot 0, so of 2 * 619 = 1238 calls
        // 2 * 618 = 1236 are passed on. Empty slots are passed on too, since the plug-in reads
        // model 0 for them.
        EXPECT_EQ(ModCounter(g_mod, "hookingModGlowsPassedOn"), unsigned{kFrames * (kSlots - 2)});
        EXPECT_EQ(ModCounter(g_mod, "hookingModFrames"), unsigned{kFrames});
        EXPECT_EQ(g_modFramesDuringOriginal, std::vector<unsigned>(kFrames, 1u))
            << "this test's update hook runs the plug-in's inside its original";

        // The journal should show Orvalis's hook first, then the plug-in's, then this test's.
        const auto updates = HooksOf("CGame::Process()");
        ASSERT_EQ(updates.size(), 3u);
        const auto orvalisHook =
            reinterpret_cast<std::uintptr_t>(dlsym(orvalis.handle, "_Z18HookOf_ProcessGamev"));
        EXPECT_EQ(updates[0].replacement, orvalisHook);
        // The chain is proved by its links: what each later hook received as its original is the
        // replacement installed just before it.
        EXPECT_EQ(updates[1].original, orvalisHook);
        EXPECT_EQ(updates[2].original, updates[1].replacement);
        EXPECT_EQ(updates[2].replacement, reinterpret_cast<std::uintptr_t>(&TestsUpdateHook));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(updates[i].address, update);
            EXPECT_EQ(updates[i].order, i + 1);
        }
        // Only two entries here, because DoPickupGlowing is Orvalis's own function and just the
        // plug-in and this test hook it. The order counts per function: the second glow hook has
        // order 2 although update hooks were recorded as well.
        const auto glows = HooksOf("DoPickupGlowing(CPickup*)");
        ASSERT_EQ(glows.size(), 2u);
        EXPECT_EQ(glows[0].address, glow);
        EXPECT_EQ(glows[1].original, glows[0].replacement);
        EXPECT_EQ(glows[1].order, 2);
    });
}

// Without Orvalis, or with Orvalis after it, the plug-in loads, hooks the update alone
// and counts the frames.
TEST(HookingMod, LoadsAndCountsFramesWithoutOrvalisBeforeIt) {
    for (const bool orvalisAfter : {false, true}) {
        SCOPED_TRACE(orvalisAfter ? "Orvalis after it" : "no Orvalis");
        RunInChild([orvalisAfter] {
            GameWithMods game;
            const karvo::Object* modsHidden =
                PlaceModelPickup(0, kModsHiddenModel, {0.0f, 10.0f, 0.0f});
            karvo::SetClock(kClockAtStepFive);
            const zarn_loader::ModLoadResult mod =
                zarn_loader::LoadMod(HOOKING_MOD_PATH, kGamePackage);
            ASSERT_EQ(mod.status, ModLoadStatus::kLoaded) << mod.error;
            // The plug-in's OnModLoad has already run without finding Orvalis and does not look
            // again, so loading Orvalis now leaves DoPickupGlowing unhooked.
            if (orvalisAfter) {
                ASSERT_EQ(game.StartOrvalis().status, ModLoadStatus::kLoaded);
                game.BlinkInStep();
            }
            const std::vector<karvo::HostCall> calls = game.RunFrame();
            // With Orvalis second, its update hook is the outer one, so a count of 1 also shows
            // that it still calls the plug-in's hook beneath it.
            EXPECT_EQ(ModCounter(mod.handle, "hookingModFrames"), 1u);
            EXPECT_EQ(ModCounter(mod.handle, "hookingModGlowCalls"), 0u);
            EXPECT_EQ(CoronasOf(calls, modsHidden), orvalisAfter ? 2 : 0)
                << "Orvalis after it glows every pickup, the plug-in's model too";
            EXPECT_EQ(HooksOf("DoPickupGlowing(CPickup*)").size(), 0u);
        });
    }
}

// A plug-in linked against libOrvalis64.so finds only the one already loaded: before
// Orvalis it cannot be loaded, with a line that names it and the missing library.
TEST(HookingMod, HardDependencyBeforeOrvalisFailsWithOneLine) {
    RunInChild([] {
        GameWithMods game;
        // StartOrvalis is left out on purpose: the dependency can be met only by a library already
        // in the process.
        const zarn_loader::ModLoadResult second = game.StartSecondMod();
        EXPECT_EQ(second.status, ModLoadStatus::kCannotLoad);
        EXPECT_NE(second.error.find(SecondModPath()), std::string::npos) << second.error;
        EXPECT_NE(second.error.find("libOrvalis64.so"), std::string::npos) << second.error;
        EXPECT_EQ(second.error.find('\n'), std::string::npos) << second.error;
    });
}

}  // namespace
