/*
 * Loads extra plug-ins one after another into a list the caller owns, and later prints a line or
 * two for each from the identity record its load result carries.
 */
#include "further_mods.h"

#include "library_check.h"
#include "plugin_start.h"

#include <orvalis/mod_info.h>

namespace sim {

// Stops at the first path that fails and returns the reason; plug-ins loaded before it stay in
// `loaded`, so the caller still holds them.
std::optional<std::string> LoadFurtherMods(const std::vector<std::string>& paths,
                                           std::vector<FurtherMod>& loaded) {
    for (const std::string& path : paths) {
        if (auto why = CheckLibraryFile(path)) {
            return "cannot load plug-in " + path + ": " + *why;
        }
        // A bare file name is a file here, as for the plug-in.
        const bool bareName = path.find('/') == std::string::npos;
        zarn_loader::ModLoadResult load =
            zarn_loader::LoadMod(bareName ? "./" + path : path, kSimulatedGame);
        if (load.status != zarn_loader::ModLoadStatus::kLoaded) {
            return load.error;
        }
        // Keeps the path as given, without the "./" that a bare name gets for loading.
        loaded.push_back({path, std::move(load)});
    }
    return std::nullopt;
}

void PrintFurtherMods(std::ostream& out, const std::vector<FurtherMod>& mods) {
    for (const FurtherMod& mod : mods) {
        const ModInfo* info = mod.load.modInfo;
        if (info == nullptr) {
            out << "mod:       " << mod.path << " (no identity record)\n";
            continue;
        }
        out << "mod:       " << info->szName << " " << info->szVersion << " (" << info->szIdentifier
            << ") by " << info->szAuthor << "\n"
            << "           " << mod.path << "\n";
    }
}

}  // namespace sim
