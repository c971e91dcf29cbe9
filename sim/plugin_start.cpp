/*
 * Starts the plug-in through the loader and works out what became of its configuration file. It
 * compares a listing of the configuration folder, taken before the load, with the journal of calls
 * made during it, so the listing and the clearing of the journal must both come first. A library
 * that fails the check is not passed to the loader.
 */
#include "plugin_start.h"

#include "library_check.h"

#include <filesystem>
#include <set>

namespace sim {
namespace {

constexpr const char* kLoadConfig = "LoadConfig";
constexpr const char* kSaveConfig = "SaveConfig";

std::set<std::string> ExistingFiles(const std::string& folder) {
    std::set<std::string> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty set instead of an
    // exception, and a configuration file then counts as new.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        files.insert(entry.path().filename().string());
    }
    return files;
}

}  // namespace

PluginStart StartPlugin(const std::string& pluginPath) {
    const std::set<std::string> before = ExistingFiles(zarn_loader::ConfigDirectory());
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

    std::string name;
    bool saved = false;
    for (const zarn_loader::ConfigCall& call : zarn_loader::ConfigCalls()) {
        // The first load fixes the name; later loads of other files do not change it, and later
        // saves count only under that name.
        if (call.operation == kLoadConfig && name.empty()) {
            name = call.name;
        }
        saved = saved || (call.operation == kSaveConfig && call.name == name);
    }
    if (name.empty()) {
        return start;
    }
    start.configPath = zarn_loader::ConfigFilePath(name);
    const std::string fileName = std::filesystem::path(start.configPath).filename().string();
    // The listing holds bare file names, so the path is cut down to one before the look-up. Absent
    // before and saved gives kCreated; present and saved gives kCompleted; present without a save
    // gives kRead.
    if (before.count(fileName) == 0) {
        start.configState = saved ? ConfigState::kCreated : ConfigState::kNone;
    } else {
        start.configState = saved ? ConfigState::kCompleted : ConfigState::kRead;
    }
    return start;
}

const char* ConfigStateText(ConfigState state) {
    switch (state) {
        case ConfigState::kNone:
            return "not written";
        case ConfigState::kCreated:
            return "created, every setting with its default";
        case ConfigState::kCompleted:
            return "read; missing settings added with their defaults";
        case ConfigState::kRead:
            return "read";
    }
    return "?";
}

}  // namespace sim
