/*
 * Names the temporary files that stand in for an output and removes those left by runs that have
 * ended. The name carries the target, a marker and the process number, so the cleanup can tell a
 * dead run's file from one still being written.
 */
#include "output_temporaries.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace sim {
namespace {

constexpr const char* kMarker = ".orvalis-sim-";
constexpr std::size_t kUniqueCharacters = 6;  // mkstemp's XXXXXX

std::string Prefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + kMarker;
}

bool ProcessRuns(long process) {
    // Signal 0 sends nothing and only tests for the process; EPERM means it exists but belongs to
    // someone else. Zero and negative numbers would address process groups, hence the first test.
    return process > 0 && (kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM);
}

}  // namespace

std::string TemporaryPattern(const std::string& target) {
    const std::filesystem::path path(target);
    // For /a/p.png and process 42 this gives /a/.p.png.orvalis-sim-42-XXXXXX. Staying in the
    // target's folder keeps the rename within one file system.
    return (path.parent_path() / (Prefix(path) + std::to_string(getpid()) + "-XXXXXX")).string();
}

void RemoveStaleTemporaries(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string prefix = Prefix(path);
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(error)) {
            continue;
        }
        // <process>-XXXXXX after the prefix, and nothing else.
        const std::string rest = name.substr(prefix.size());
        char* end = nullptr;
        const long process = std::strtol(rest.c_str(), &end, 10);
        // "42-Ab3dE9" passes; "42-Ab3" and "x-Ab3dE9" do not, and such files are left alone.
        const bool ours = end != rest.c_str() && *end == '-' &&
                          std::char_traits<char>::length(end + 1) == kUniqueCharacters;
        if (ours && !ProcessRuns(process)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace sim
