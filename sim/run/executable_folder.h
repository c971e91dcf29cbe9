// The folder of the running simulator, so that what was built beside it is found from
// any working directory.
#pragma once

#include <filesystem>
#include <optional>

namespace sim {

std::optional<std::filesystem::path> ExecutableFolder();

// The plug-in built with the simulator, by its place relative to the executable.
std::optional<std::filesystem::path> DefaultPluginPath();

}  // namespace sim
