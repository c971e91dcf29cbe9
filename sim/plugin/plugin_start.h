// Starts the plug-in as the game's process would: the stand-in loader loads it, checks
// who it is and which game it needs, and calls OnModLoad; meanwhile the plug-in reads its
// configuration through the loader.
#pragma once

#include "config_report.h"
#include "zarn_loader.h"

#include <orvalis/mod_info.h>

#include <optional>
#include <string>

namespace sim {

// The Android package of the game the stand-in plays.
inline constexpr const char* kSimulatedGame = "com.karvo.game";

struct PluginStart {
    zarn_loader::ModLoadResult load;
    // A copy of what load.modInfo showed: the record goes with the plug-in when it unloads.
    std::optional<ModInfo> identity;
    std::string configPath;
    ConfigReport config;
};

PluginStart StartPlugin(const std::string& pluginPath);

}  // namespace sim
