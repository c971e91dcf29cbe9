// Loading a plug-in as the loader does: open it, ask who it is and which game it needs,
// then let it start; and letting it go again.
#include "loader_test_controls.h"

#include "plugin_crash_report.h"
#include "started_plugins.h"

#include <dlfcn.h>
#include <link.h>

namespace zarn_loader {
namespace {

using GetModInfoFn = ModInfo* (*)();
using NeedGameFn = const char* (*)();
using OnModLoadFn = void (*)();

constexpr const char* kGetModInfo = "__GetModInfo";
constexpr const char* kNeedGame = "__INeedASpecificGame";
constexpr const char* kOnModLoad = "OnModLoad";

ModLoadResult Refuse(ModLoadResult result, ModLoadStatus status, std::string error) {
    if (result.handle != nullptr) {
        dlclose(result.handle);
    }
    result.handle = nullptr;
    result.modInfo = nullptr;  // it lay in the library just closed
    result.status = status;
    result.error = std::move(error);
    return result;
}

// The plug-in's own definition of an entry point, or null with the reason. dlsym on its
// handle also searches the libraries it needs: a plug-in linked to another plug-in would
// otherwise borrow that one's entry points.
void* OwnEntryPoint(void* handle, const char* name, std::string& whyNot) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        whyNot = std::string("has no entry point ") + name;
        return nullptr;
    }
    link_map* own = nullptr;
    Dl_info info{};
    link_map* owner = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 ||
        dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 ||
        owner != own) {
        const char* from = info.dli_fname != nullptr ? info.dli_fname : "another library";
        whyNot = std::string("has no entry point ") + name + " of its own (the one found is " +
                 from + "'s; every plug-in defines all three)";
        return nullptr;
    }
    return symbol;
}

}  // namespace

ModLoadResult LoadMod(const std::string& path, const std::string& expectedGame) {
    InstallPluginCrashReport();
    ModLoadResult result;
    result.handle = dlopen(path.c_str(), RTLD_NOW);
    if (result.handle == nullptr) {
        const char* reason = dlerror();
        return Refuse(result, ModLoadStatus::kCannotLoad,
                      "cannot load plug-in " + path + ": " + (reason ? reason : "unknown error"));
    }
    // The same library again (by any path) gets the same handle: a second start would run
    // its OnModLoad again and chain its hooks onto themselves.
    if (const char* started = StartedPluginPath(result.handle)) {
        return Refuse(result, ModLoadStatus::kStartedAlready,
                      "plug-in " + path + " is started already, as " + started);
    }
    void* found[3] = {};
    const char* names[3] = {kGetModInfo, kNeedGame, kOnModLoad};
    for (int i = 0; i < 3; ++i) {
        std::string whyNot;
        found[i] = OwnEntryPoint(result.handle, names[i], whyNot);
        if (found[i] == nullptr) {
            return Refuse(result, ModLoadStatus::kMissingEntryPoint,
                          "plug-in " + path + " " + whyNot);
        }
    }
    const auto getModInfo = reinterpret_cast<GetModInfoFn>(found[0]);
    const auto needGame = reinterpret_cast<NeedGameFn>(found[1]);
    const auto onModLoad = reinterpret_cast<OnModLoadFn>(found[2]);
    const char* game = nullptr;
    {
        const PluginEntryCall call(path.c_str(), kGetModInfo);
        result.modInfo = getModInfo();
    }
    {
        const PluginEntryCall call(path.c_str(), kNeedGame);
        game = needGame();
    }
    result.game = game != nullptr ? game : "";
    if (result.game != expectedGame) {
        return Refuse(result, ModLoadStatus::kWrongGame,
                      "plug-in " + path + " needs the game \"" + result.game + "\", not \"" +
                          expectedGame + "\"");
    }
    AddStartedPlugin(result.handle, path);
    {
        const PluginEntryCall call(path.c_str(), kOnModLoad);
        onModLoad();
    }
    result.status = ModLoadStatus::kLoaded;
    return result;
}

bool UnloadMod(ModLoadResult& mod) {
    if (mod.status != ModLoadStatus::kLoaded || mod.handle == nullptr) {
        return false;
    }
    if (dlclose(mod.handle) != 0) {
        return false;
    }
    RemoveStartedPlugin(mod.handle);
    mod.status = ModLoadStatus::kUnloaded;
    mod.handle = nullptr;
    mod.modInfo = nullptr;  // it lay in the library just closed
    return true;
}

}  // namespace zarn_loader
