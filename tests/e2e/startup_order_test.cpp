// The order of start-up as the loader's journal shows it: every symbol is bound before the
// hook goes in, the hook goes in before the first setting is read, a second OnModLoad does
// nothing, and without the game's handle no symbol is asked for at all.
#include "child_process.h"
#include "plugin_process.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

namespace {

using zarn_loader::ConfigCall;
using zarn_loader::LoaderCall;
using zarn_loader::ZarnCall;

constexpr unsigned kStartupOrderSeed = 99;  // the same random draws for both compared frames

// The game's symbols in the order the plug-in binds them, the per-frame update last.
const char* const kSymbolsInOrder[] = {
    "TheCamera",
    "_ZN6CTimer22m_snTimeInMillisecondsE",
    "gpShadowExplosionTex",
    "_ZN12CCutsceneMgr10ms_runningE",
    "_ZN8CCoronas14RegisterCoronaEyP7CEntityhhhhRK7CVectorffhhhhhfbfbfbb",
    "_ZN8CShadows17StoreStaticShadowEyhP9RwTextureP7CVectorffffshhhfffbf",
    "_ZN12CPointLights8AddLightEh7CVectorS0_ffffhbP7CEntity",
    "_Z13FindPlayerPedi",
    "_Z14TransformPointR5RwV3dRK16CSimpleTransformRKS_",
    "_ZN5CGame7ProcessEv",
};

// "IZarn GetSymbol TheCamera" or "IZarnConfig GetConfigValue Colors/Default": the order
// of operations, without the addresses.
std::string Step(const LoaderCall& call) {
    // A call is either a ZarnCall or a ConfigCall; std::get below would throw if the variant held
    // anything else.
    if (const auto* zarn = std::get_if<ZarnCall>(&call)) {
        return "IZarn " + zarn->operation + (zarn->text.empty() ? "" : " " + zarn->text);
    }
    const auto& config = std::get<ConfigCall>(call);
    // Operations on the whole store carry neither section nor key and get no suffix, as in
    // "IZarnConfig LoadConfig".
    const bool keyed = !config.section.empty() || !config.key.empty();
    return "IZarnConfig " + config.operation +
           (keyed ? " " + config.section + "/" + config.key : "");
}

std::vector<std::string> Steps(const std::vector<LoaderCall>& calls) {
    std::vector<std::string> steps;
    for (const LoaderCall& call : calls) {
        steps.push_back(Step(call));
    }
    return steps;
}

std::vector<ZarnCall> ZarnCalls(const std::vector<LoaderCall>& calls) {
    std::vector<ZarnCall> zarn;
    for (const LoaderCall& call : calls) {
        if (const auto* found = std::get_if<ZarnCall>(&call)) {
            zarn.push_back(*found);
        }
    }
    return zarn;
}

// dladdr finds the library that contains karvo::ResetWorld, and dli_fbase is where that library is
// loaded. A failed lookup gives 0.
std::uintptr_t KarvoBase() {
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&karvo::ResetWorld), &info) != 0
               ? reinterpret_cast<std::uintptr_t>(info.dli_fbase)
               : 0;
}

TEST(StartUp, BindsEverySymbolThenHooksThenReadsTheSettings) {
    RunInChild([] {
        PluginProcess process;
        // Empties the journal after the set-up, so the first entry compared below comes from the
        // load itself.
        zarn_loader::ClearConfigCalls();
        const zarn_loader::ModLoadResult plugin = process.Start();
        ASSERT_EQ(plugin.status, zarn_loader::ModLoadStatus::kLoaded) << plugin.error;
        const std::vector<LoaderCall> calls = zarn_loader::LoaderCalls();

        // Loading builds the store; OnModLoad binds, hooks, then reads the first colour.
        std::vector<std::string> expected = {
            "IZarnConfig CreateConfigHandle",
            "IZarnConfig LoadConfig",
            "IZarn GetLibraryBase libKARVO.so",
            "IZarn GetLibraryHandle libKARVO.so",
        };
        for (const char* symbol : kSymbolsInOrder) {
            expected.push_back(std::string("IZarn GetSymbol ") + symbol);
        }
        expected.push_back("IZarn HookFunction");
        expected.push_back("IZarnConfig GetConfigValue Colors/Default");
        const std::vector<std::string> steps = Steps(calls);
        // Guards the iterator arithmetic on the next line. Only a prefix is compared, since the
        // reads of the remaining settings follow it.
        ASSERT_GE(steps.size(), expected.size());
        EXPECT_EQ(std::vector(steps.begin(), steps.begin() + std::ssize(expected)), expected);

        const std::vector<ZarnCall> zarn = ZarnCalls(calls);
        // Base, handle and hook make 3, and the ten symbols bring the total to 13. Index 0 is the
        // base, 1 the handle, 2 to 11 the symbols and 12 the hook.
        ASSERT_EQ(zarn.size(), 3 + std::size(kSymbolsInOrder)) << "IZarn is asked nothing more";
        EXPECT_EQ(zarn[0].address, KarvoBase());
        const void* handle = zarn[1].handle;
        // RTLD_NOLOAD returns a handle only if the library is already loaded, so the check cannot
        // load it itself.
        EXPECT_EQ(handle, dlopen("libKARVO.so", RTLD_NOW | RTLD_NOLOAD));
        for (std::size_t i = 2; i < zarn.size() - 1; ++i) {
            EXPECT_EQ(zarn[i].handle, handle) << zarn[i].text;
            EXPECT_NE(zarn[i].address, 0u) << zarn[i].text;
        }
        // The entry just before the hook is the last symbol bound, the game's update. Moving that
        // symbol within kSymbolsInOrder would break this index.
        const ZarnCall& update = zarn[zarn.size() - 2];
        const ZarnCall& hook = zarn.back();
        EXPECT_EQ(hook.address, update.address) << "the game's update is hooked";
        // The mangled name of the C++ function HookOf_ProcessGame(), looked up in the plug-in as
        // loaded.
        EXPECT_EQ(hook.replacement, dlsym(plugin.handle, "_Z18HookOf_ProcessGamev"));
    });
}

TEST(StartUp, ASecondOnModLoadHooksNothingAndReadsNothing) {
    RunInChild([] {
        PluginProcess process;
        karvo::ObjectSpec shotgun;
        shotgun.modelId = 349;
        PlacePickup(0, shotgun);
        const zarn_loader::ModLoadResult plugin = process.Start();
        ASSERT_EQ(plugin.status, zarn_loader::ModLoadStatus::kLoaded) << plugin.error;
        // Seeded directly before the frame, and again before the second one, so that both start
        // from the same point of the random sequence.
        std::srand(kStartupOrderSeed);
        const std::vector<karvo::HostCall> before = process.RunFrames(1);
        // The game's own update accounts for one call, so anything above one was added by the
        // plug-in.
        ASSERT_GT(before.size(), 1u) << "the plug-in glows";

        auto onModLoad = reinterpret_cast<void (*)()>(dlsym(plugin.handle, "OnModLoad"));
        ASSERT_NE(onModLoad, nullptr);
        // Forgets the calls of the first start; whatever the journal holds after the next line
        // comes from the second OnModLoad.
        zarn_loader::ClearConfigCalls();
        onModLoad();
        EXPECT_EQ(Steps(zarn_loader::LoaderCalls()), std::vector<std::string>{});

        std::srand(kStartupOrderSeed);
        const std::vector<karvo::HostCall> after = process.RunFrames(1);
        // The update still runs exactly once a frame, so the second OnModLoad neither doubled nor
        // dropped it.
        EXPECT_EQ(karvo::CallsOf<karvo::GameProcessCall>(after).size(), 1u);
        EXPECT_EQ(DetailsOf(after), DetailsOf(before)) << "the frame glows as before";
    });
}

TEST(StartUp, WithoutTheGamesHandleAsksForNoSymbolAndStaysOut) {
    RunInChild([] {
        PluginProcess process;
        // Set after the process object is built, because its constructor resets the loader's
        // controls, and before Start, which asks for the handle.
        zarn_loader::FailLibraryHandle(true);
        zarn_loader::ClearConfigCalls();
        // The loader still reports the plug-in as loaded: giving up inside OnModLoad is not a load
        // failure.
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);

        // The list ends at the failed handle and is compared whole, so a symbol lookup, a hook or
        // a settings read after it would fail the test.
        const std::vector<std::string> expected = {
            "IZarnConfig CreateConfigHandle",
            "IZarnConfig LoadConfig",
            "IZarn GetLibraryBase libKARVO.so",
            "IZarn GetLibraryHandle libKARVO.so",
        };
        EXPECT_EQ(Steps(zarn_loader::LoaderCalls()), expected);
        std::vector<LogLine> lines;
        // The captured stderr may hold lines under other tags, so only the plug-in's own are
        // counted.
        for (const LogLine& line : process.LogLines()) {
            if (line.tag == "Orvalis") {
                lines.push_back(line);
            }
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].priority, 'E');
        EXPECT_NE(lines[0].text.find("handle of libKARVO.so"), std::string::npos) << lines[0].text;
        // One call is the bare update; a glowing frame would have more.
        EXPECT_EQ(process.RunFrames(1).size(), 1u) << "the game's update runs unhooked";
    });
}

}  // namespace
