// The exported settings after a start over unusual values: each global holds what the
// settings table says it holds, and what reaches the game is cut only where it is handed
// over (a corona type's low byte, an intensity's low 8 bits).
#include "child_process.h"
#include "plugin_process.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using karvo::CallsOf;
using karvo::RegisterCoronaCall;

// Reads a global by its plain, unmangled name. A missing one is recorded as a failure but yields
// T{}, so the remaining checks still run instead of dereferencing null.
template <typename T>
T Exported(void* plugin, const char* name) {
    const auto* global = static_cast<const T*>(dlsym(plugin, name));
    EXPECT_NE(global, nullptr) << name;
    return global != nullptr ? *global : T{};
}

// Coronas are told apart by id, the object's address plus an offset; the test uses 0 and, for the
// centred-only icon, 9. The result points into the given vector, which must outlive it; null means
// that no corona has the id.
const RegisterCoronaCall* CoronaWithId(const std::vector<RegisterCoronaCall>& coronas,
                                       const karvo::Object* object, unsigned long long offset) {
    const auto id = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object));
    for (const RegisterCoronaCall& corona : coronas) {
        if (corona.id == id + offset) {
            return &corona;
        }
    }
    return nullptr;
}

TEST(ExportedSettings, HoldTheWholeValuesAndTheGameGetsTheirCutForms) {
    RunInChild([] {
        PluginProcess process;
        // Each corona type here lies outside 0 to 255, so its whole value and its low byte differ
        // and a cut made too early would show.
        process.WriteConfig(
            "[CoronaSettings]\n"
            "PickupCoronaIntensity = 300\n"
            "MoneyCoronaType = -1\n"
            "CollectibleCoronaType = 265\n"
            "CenteredCoronaType = 512\n"
            "OtherCoronaType = 261\n"
            "CoronaScale = 1.6\n"
            "[Settings]\n"
            "EmitLight = 2\n"
            "RandomPickupsGlowing = 0\n");
        karvo::ObjectSpec shotgun;
        shotgun.modelId = 349;
        const karvo::Object* coloured = PlacePickup(0, shotgun);
        karvo::ObjectSpec money;
        money.modelId = 1212;
        const karvo::Object* cash = PlacePickup(1, money);
        karvo::ObjectSpec collectible;
        collectible.modelId = 953;
        const karvo::Object* shell = PlacePickup(2, collectible);
        karvo::ObjectSpec centred;
        centred.modelId = 1241;
        const karvo::Object* icon = PlacePickup(3, centred);
        const zarn_loader::ModLoadResult started = process.Start();
        ASSERT_EQ(started.status, zarn_loader::ModLoadStatus::kLoaded);

        void* plugin = started.handle;
        EXPECT_EQ(Exported<int>(plugin, "nOtherCoronaType"), 261);
        EXPECT_EQ(Exported<int>(plugin, "nMoneyCoronaType"), -1);
        EXPECT_EQ(Exported<int>(plugin, "nCollectCoronaType"), 265);
        EXPECT_EQ(Exported<int>(plugin, "nCenteredCoronaType"), 512);
        EXPECT_TRUE(Exported<bool>(plugin, "bEmitLight")) << "a switch of 2 is on";
        EXPECT_FALSE(Exported<bool>(plugin, "bRandomPickupsGlowing"));
        EXPECT_TRUE(Exported<bool>(plugin, "bDoBBoxCorona"))
            << "a missing switch keeps its default";
        // The file says 1.6 but 1.5 is expected: unlike the corona types, the scale is changed
        // before it is stored.
        EXPECT_EQ(Exported<float>(plugin, "fCoronaScale"), 1.5f);

        // The clock is 2660, which shifted right by 9 bits gives blink step 5. With
        // RandomPickupsGlowing = 0 the objects' addresses are not added, so the step is the same
        // wherever they lie.
        karvo::SetClock(5 * 512 + 100);  // outer and inner corona lit, no flicker draw
        const std::vector<karvo::HostCall> calls = process.RunFrames(1);
        const std::vector<RegisterCoronaCall> coronas = CallsOf<RegisterCoronaCall>(calls);
        const RegisterCoronaCall* outer = CoronaWithId(coronas, coloured, 0);
        const RegisterCoronaCall* moneyCorona = CoronaWithId(coronas, cash, 0);
        const RegisterCoronaCall* collectibleCorona = CoronaWithId(coronas, shell, 0);
        const RegisterCoronaCall* centredCorona = CoronaWithId(coronas, icon, 9);
        ASSERT_TRUE(outer && moneyCorona && collectibleCorona && centredCorona);
        EXPECT_EQ(outer->coronaType, 5) << "261 reaches the game as its low byte";
        // The low bytes again: -1 becomes 255, 265 - 256 leaves 9, and 512, being 2 * 256, leaves
        // 0.
        EXPECT_EQ(moneyCorona->coronaType, 255);
        EXPECT_EQ(collectibleCorona->coronaType, 9);
        EXPECT_EQ(centredCorona->coronaType, 0);
        // 300 - 256 = 44.
        EXPECT_EQ(moneyCorona->intensity, 44) << "an intensity of 300 keeps its low 8 bits";
        EXPECT_EQ(collectibleCorona->intensity, 44);
        // The stored scale of 1.5 times the outer corona's own 0.76, so the file's 1.6 does not
        // reach the game either.
        EXPECT_EQ(outer->size, 1.5f * 0.76f);
        // EmitLight = 2 counts as on, yet only one of the four pickups casts a light.
        EXPECT_EQ(CallsOf<karvo::AddLightCall>(calls).size(), 1u);
    });
}

}  // namespace
