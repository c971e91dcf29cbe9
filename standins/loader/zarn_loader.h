// What libZarn.so, the stand-in mod loader, offers beside GetInterface: loading a
// plug-in as the loader does, and (through the settings store) the folder of its
// configuration files and their reader. The controls and journals for tests stand in
// loader_test_controls.h.
#pragma once

#include "settings_store.h"
#include "zarn_api.h"

#include <string>

struct ModInfo;

namespace zarn_loader {

enum class ModLoadStatus {
    kLoaded,             // OnModLoad has been called
    kCannotLoad,         // dlopen failed
    kMissingEntryPoint,  // __GetModInfo, __INeedASpecificGame or OnModLoad is not its own
    kWrongGame,          // the plug-in asks for another game
    kStartedAlready,     // the same library is started already
    kUnloaded,           // it was loaded, and UnloadMod has closed it again
};

struct ModLoadResult {
    ModLoadStatus status = ModLoadStatus::kCannotLoad;
    std::string error;           // one line for the user; empty when loaded
    void* handle = nullptr;      // the plug-in's handle, kept open when loaded
    ModInfo* modInfo = nullptr;  // what __GetModInfo gave; null unless loaded
    std::string game;            // what __INeedASpecificGame gave
};

// dlopens the plug-in, asks its identity and the game it needs, checks that game
// against expectedGame and calls OnModLoad. A plug-in that is not loaded is closed again.
ZARN_API ModLoadResult LoadMod(const std::string& path, const std::string& expectedGame);

}  // namespace zarn_loader
