// Further plug-ins beside Orvalis, loaded through the stand-in loader as the game's loader
// loads them: one after the other, each started before the next is opened.
#pragma once

#include "zarn_loader.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sim {

struct FurtherMod {
    std::string path;
    zarn_loader::ModLoadResult load;
};

// Loads the plug-ins in order, adding each to `loaded`; the first that cannot be loaded or
// started stops the loading with its one-line error. `beforeOrvalis`: they come before
// Orvalis, so one linked to it says how to let the dynamic linker find it.
std::optional<std::string> LoadFurtherMods(const std::vector<std::string>& paths,
                                           std::vector<FurtherMod>& loaded,
                                           bool beforeOrvalis = false);

// Lets the loader unload every further plug-in with dlclose, the last loaded first, and says
// on `notes` whether each stays mapped. One that is unmapped while a hook of its own stays in
// the game's code gives the error that stops the run: the next call of the hooked function
// would jump into freed memory.
std::optional<std::string> UnloadFurtherMods(std::vector<FurtherMod>& mods, std::ostream& notes);

// One entry a plug-in for the summary: its identity and its path.
void PrintFurtherMods(std::ostream& out, const std::vector<FurtherMod>& mods);

}  // namespace sim
