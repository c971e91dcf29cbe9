/*
 * Resolves the link that the Linux kernel keeps to the running executable and joins the plug-in's
 * relative place to that folder; an unreadable link gives null from both functions.
 */
#include "executable_folder.h"

#include <system_error>

namespace sim {

std::optional<std::filesystem::path> ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) {
        return std::nullopt;
    }
    return executable.parent_path();
}

std::optional<std::filesystem::path> DefaultPluginPath() {
    const std::optional<std::filesystem::path> folder = ExecutableFolder();
    if (!folder) {
        return std::nullopt;
    }
    // Folds `..` by text alone, so the path need not exist.
    return (*folder / ORVALIS_SIM_PLUGIN_FROM_EXECUTABLE).lexically_normal();
}

}  // namespace sim
