#include "plugin_start.h"

#include "library_check.h"
#include "loader_test_controls.h"

namespace sim {

PluginStart StartPlugin(const std::string& pluginPath) {
    zarn_loader::ClearConfigCalls();
    PluginStart start;
    if (auto why = CheckLibraryFile(pluginPath)) {
        start.load.status = zarn_loader::ModLoadStatus::kCannotLoad;
        start.load.error = "cannot load plug-in " + pluginPath + ": " + *why;
        return start;
    }
    // A bare file name is a file here, not a name for dlopen to look for elsewhere.
    const bool bareName = pluginPath.find('/') == std::string::npos;
    start.load = zarn_loader::LoadMod(bareName ? "./" + pluginPath : pluginPath, kSimulatedGame);
    if (start.load.modInfo != nullptr) {
        start.identity = *start.load.modInfo;
    }
    start.config = ReportConfig(zarn_loader::ConfigCalls());
    if (!start.config.name.empty()) {
        start.configPath = zarn_loader::ConfigFilePath(start.config.name);
    }
    return start;
}

}  // namespace sim
