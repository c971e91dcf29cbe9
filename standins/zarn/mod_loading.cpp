// Loading a plug-in as the loader does: open it, ask who it is and which game it needs,
// then let it start; and letting it go again.
#include "zarn_loader.h"

#include <dlfcn.h>

namespace zarn_loader {
namespace {

using GetModInfoFn = ModInfo* (*)();
using NeedGameFn = const char* (*)();
using OnModLoadFn = void (*)();

// dlsym matches these names exactly, so a plug-in has to export them unmangled, with C linkage.
constexpr const char* kGetModInfo = "__GetModInfo";
constexpr const char* kNeedGame = "__INeedASpecificGame";
constexpr const char* kOnModLoad = "OnModLoad";

// Closes the library, if one was opened, and turns the result into a failure. The error arrives as
// a finished string, so it does not depend on the library.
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

}  // namespace

ModLoadResult LoadMod(const std::string& path, const std::string& expectedGame) {
    ModLoadResult result;
    // RTLD_NOW resolves the plug-in's functions here, so an unresolved one is reported as a load
    // failure instead of surfacing at a later call. The plug-in's static constructors also run
    // here, before the game check.
    result.handle = dlopen(path.c_str(), RTLD_NOW);
    if (result.handle == nullptr) {
        const char* reason = dlerror();
        return Refuse(result, ModLoadStatus::kCannotLoad,
                      "cannot load plug-in " + path + ": " + (reason ? reason : "unknown error"));
    }
    auto getModInfo = reinterpret_cast<GetModInfoFn>(dlsym(result.handle, kGetModInfo));
    auto needGame = reinterpret_cast<NeedGameFn>(dlsym(result.handle, kNeedGame));
    auto onModLoad = reinterpret_cast<OnModLoadFn>(dlsym(result.handle, kOnModLoad));
    // The three pointers differ in type, so each is reduced to a name and a found flag. The first
    // one missing is the one reported, and none is called until all are present.
    for (const auto& [name, found] :
         {std::pair{kGetModInfo, getModInfo != nullptr}, std::pair{kNeedGame, needGame != nullptr},
          std::pair{kOnModLoad, onModLoad != nullptr}}) {
        if (!found) {
            return Refuse(result, ModLoadStatus::kMissingEntryPoint,
                          "plug-in " + path + " has no entry point " + name);
        }
    }
    result.modInfo = getModInfo();
    const char* game = needGame();
    // Copied into a string of our own, because the error message and the result outlive the
    // library when it is refused. A null answer becomes "" and is compared like any other name.
    result.game = game != nullptr ? game : "";
    if (result.game != expectedGame) {
        return Refuse(result, ModLoadStatus::kWrongGame,
                      "plug-in " + path + " needs the game \"" + result.game + "\", not \"" +
                          expectedGame + "\"");
    }
    onModLoad();
    result.status = ModLoadStatus::kLoaded;
    return result;
}

// Only a loaded plug-in can be let go, so a second call returns false. If dlclose fails, the
// result is left as it was and still counts as loaded.
bool UnloadMod(ModLoadResult& mod) {
    if (mod.status != ModLoadStatus::kLoaded || mod.handle == nullptr) {
        return false;
    }
    if (dlclose(mod.handle) != 0) {
        return false;
    }
    mod.status = ModLoadStatus::kUnloaded;
    mod.handle = nullptr;
    mod.modInfo = nullptr;  // it lay in the library just closed
    return true;
}

}  // namespace zarn_loader
