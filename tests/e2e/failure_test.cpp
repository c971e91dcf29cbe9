// When the game or the loader lacks something, the plug-in says so once under its tag
// and stays out of the way; without a configuration service it runs on its defaults.
#include "child_process.h"
#include "plugin_process.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One item taken away from the plug-in. The name becomes part of the test's name, for which
// GoogleTest accepts only letters, digits and underscores.
struct MissingCase {
    const char* name;
    std::function<void()> remove;
    const char* named;  // what the error line must name
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in its messages;
// without it the case would be shown as raw bytes.
void PrintTo(const MissingCase& missing, std::ostream* out) {
    *out << missing.name;
}

// Keeps the lines under the plug-in's own tag, so that anything logged under another does not
// upset the count of one.
std::vector<LogLine> OrvalisLines(const PluginProcess& process) {
    std::vector<LogLine> lines;
    for (const LogLine& line : process.LogLines()) {
        if (line.tag == "Orvalis") {
            lines.push_back(line);
        }
    }
    return lines;
}

void HideSymbol(const char* text) {
    zarn_loader::HideSymbol(text);
}

// Symbols are expected in the error line under the exact names looked up, and items without a
// symbol in words. A new case needs text that the plug-in really logs for its item.
const MissingCase kMissing[] = {
    {"LibraryBase", [] { zarn_loader::FailLibraryBase(true); }, "load address of libKARVO.so"},
    {"LibraryHandle", [] { zarn_loader::FailLibraryHandle(true); }, "handle of libKARVO.so"},
    {"PickupTable", [] { karvo::SetFixedLocationHeld(karvo::FixedLocation::kPickups, false); },
     "pickup table"},
    {"ModelInfoTable",
     [] { karvo::SetFixedLocationHeld(karvo::FixedLocation::kModelInfoPtrs, false); },
     "model-info table"},
    {"TheCamera", [] { HideSymbol("TheCamera"); }, "TheCamera"},
    {"Clock", [] { HideSymbol("_ZN6CTimer22m_snTimeInMillisecondsE"); },
     "_ZN6CTimer22m_snTimeInMillisecondsE"},
    {"ShadowTexture", [] { HideSymbol("gpShadowExplosionTex"); }, "gpShadowExplosionTex"},
    {"Cutscene", [] { HideSymbol("_ZN12CCutsceneMgr10ms_runningE"); },
     "_ZN12CCutsceneMgr10ms_runningE"},
    {"RegisterCorona",
     [] { HideSymbol("_ZN8CCoronas14RegisterCoronaEyP7CEntityhhhhRK7CVectorffhhhhhfbfbfbb"); },
     "_ZN8CCoronas14RegisterCoronaEyP7CEntityhhhhRK7CVectorffhhhhhfbfbfbb"},
    {"StoreStaticShadow",
     [] { HideSymbol("_ZN8CShadows17StoreStaticShadowEyhP9RwTextureP7CVectorffffshhhfffbf"); },
     "_ZN8CShadows17StoreStaticShadowEyhP9RwTextureP7CVectorffffshhhfffbf"},
    {"AddLight", [] { HideSymbol("_ZN12CPointLights8AddLightEh7CVectorS0_ffffhbP7CEntity"); },
     "_ZN12CPointLights8AddLightEh7CVectorS0_ffffhbP7CEntity"},
    {"FindPlayerPed", [] { HideSymbol("_Z13FindPlayerPedi"); }, "_Z13FindPlayerPedi"},
    {"TransformPoint", [] { HideSymbol("_Z14TransformPointR5RwV3dRK16CSimpleTransformRKS_"); },
     "_Z14TransformPointR5RwV3dRK16CSimpleTransformRKS_"},
    {"GameProcess", [] { HideSymbol("_ZN5CGame7ProcessEv"); }, "_ZN5CGame7ProcessEv"},
    {"MainService", [] { zarn_loader::RefuseInterface("ZarnInterface"); }, "ZarnInterface"},
};

class MissingItemTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingItemTest, IsNamedOnceAndNothingIsHookedOrRead) {
    const MissingCase missing = GetParam();
    RunInChild([missing] {
        PluginProcess process;
        karvo::ObjectSpec shotgun;
        shotgun.modelId = 349;
        PlacePickup(0, shotgun);
        // The item goes before the start, which is when its absence must be noticed. The calls
        // recorded so far are then dropped, so that only the start's own are judged.
        missing.remove();
        zarn_loader::ClearConfigCalls();

        // The load itself still succeeds; the missing item is reported through the log line, not
        // through the status.
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);
        const std::vector<LogLine> lines = OrvalisLines(process);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].priority, 'E');
        EXPECT_NE(lines[0].text.find(missing.named), std::string::npos) << lines[0].text;

        const std::vector<karvo::HostCall> calls = process.RunFrames(2);
        // Two frames give two calls, one for each of the game's updates, so the plug-in has added
        // none.
        EXPECT_EQ(calls.size(), 2u) << "the game's update runs unhooked";
        EXPECT_TRUE(GlowCalls(calls).empty());
        EXPECT_FALSE(process.ConfigExists()) << "no setting is read, none written";
        // Opening the configuration is allowed; a GetConfigValue, SetConfigValue or SaveConfig
        // would mean that the start went on past the missing item.
        for (const zarn_loader::ConfigCall& call : zarn_loader::ConfigCalls()) {
            EXPECT_TRUE(call.operation == "CreateConfigHandle" || call.operation == "LoadConfig")
                << call.operation;
        }
    });
}

// Names each case after its item, so a failure reads as Items/MissingItemTest and so on, ending in
// "/TheCamera" instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Items, MissingItemTest, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.name); });

// Two symbols and one table go missing together. The plug-in must gather them all before it
// reports, since stopping at the first would name only one.
TEST(MissingItems, EverySymbolMissingIsNamedOnOneLine) {
    RunInChild([] {
        PluginProcess process;
        zarn_loader::HideSymbol("TheCamera");
        zarn_loader::HideSymbol("_Z13FindPlayerPedi");
        karvo::SetFixedLocationHeld(karvo::FixedLocation::kPickups, false);
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);
        const std::vector<LogLine> lines = OrvalisLines(process);
        ASSERT_EQ(lines.size(), 1u);
        for (const char* name : {"TheCamera", "_Z13FindPlayerPedi", "pickup table"}) {
            EXPECT_NE(lines[0].text.find(name), std::string::npos) << name << ": " << lines[0].text;
        }
    });
}

TEST(MissingConfigService, HooksAndGlowsOnTheBuiltInDefaults) {
    RunInChild([] {
        PluginProcess process;
        // Both values differ from the built-in defaults, so a read of the file would show: with
        // DoBBoxCorona = 0 the extent coronas would be absent.
        process.WriteConfig("[Settings]\nEmitLight = 0\nDoBBoxCorona = 0\n");
        karvo::ObjectSpec shotgun;
        shotgun.modelId = 349;
        PlacePickup(0, shotgun);
        karvo::SetModel(349, {true, {0, 0, 0}, {1, 1, 1}});
        zarn_loader::RefuseInterface("ZarnConfig");
        zarn_loader::ClearConfigCalls();

        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);
        const std::vector<LogLine> lines = OrvalisLines(process);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].priority, 'E');
        EXPECT_NE(lines[0].text.find("ZarnConfig"), std::string::npos) << lines[0].text;
        // With the service refused, not even the opening calls may be made.
        EXPECT_TRUE(zarn_loader::ConfigCalls().empty());

        karvo::SetClock(5 * 512);
        const std::vector<karvo::HostCall> calls = process.RunFrames(1);
        // The file's settings are not read: extent coronas stay on, as the default says.
        std::size_t coronas = karvo::CallsOf<karvo::RegisterCoronaCall>(calls).size();
        // One outer, one inner and four extent coronas. The blink step, which depends on the
        // object's address here, does not change the count: an unlit corona is still registered,
        // in black.
        EXPECT_EQ(coronas, 6u);
        // The file must come back unchanged, with no default written into it.
        EXPECT_EQ(process.ReadConfig(), "[Settings]\nEmitLight = 0\nDoBBoxCorona = 0\n");
    });
}

}  // namespace
