/*
 * Composes the names of temporary save files and deletes those whose process has ended.
 * TemporaryPattern builds the name and SaverOf takes it apart, so their form must change together:
 * process 42 saving "a.ini" uses ".a.ini.42." and six unique characters.
 */
#include "save_temporaries.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zarn_loader {
namespace {

constexpr std::string_view kUniqueMark = "XXXXXX";  // what mkstemp replaces

std::string Prefix(const std::string& fileName) {
    return "." + fileName + ".";
}

// The saving process of a name that has this file's temporary form, else nothing.
std::optional<pid_t> SaverOf(std::string_view entry, const std::string& fileName) {
    const std::string prefix = Prefix(fileName);
    if (entry.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    entry.remove_prefix(prefix.size());
    const std::size_t dot = entry.find('.');
    // After the prefix, "42.Ab12Cd" has 9 characters with the dot at 2, which leaves the 6 that
    // mkstemp fills in.
    if (dot == std::string_view::npos || entry.size() - dot - 1 != kUniqueMark.size()) {
        return std::nullopt;
    }
    const std::string_view unique = entry.substr(dot + 1);
    if (!std::all_of(unique.begin(), unique.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + dot, pid);
    // The number must reach right up to the dot, so "4x" is refused. Zero and negative values are
    // refused because kill takes them as process groups.
    if (error != std::errc() || end != entry.data() + dot || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

// A process of another user still counts as living.
bool IsGone(pid_t pid) {
    // Signal 0 delivers nothing and only tests that the process exists.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string TemporaryPattern(const std::string& folder, const std::string& fileName) {
    return folder + "/" + Prefix(fileName) + std::to_string(getpid()) + "." +
           std::string(kUniqueMark);
}

void RemoveAbandonedTemporaries(const std::string& folder, const std::string& fileName) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::optional<pid_t> saver = SaverOf(entry.path().filename().string(), fileName);
        // symlink_status does not follow links, so a symbolic link with a matching name is left
        // alone.
        if (saver && entry.symlink_status(error).type() == std::filesystem::file_type::regular &&
            IsGone(*saver)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace zarn_loader
