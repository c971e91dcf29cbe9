#include "output_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace sim {
namespace {

constexpr mode_t kNewFileMode = 0644;

}  // namespace

std::optional<std::string> CheckWritableFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return std::string("it is a folder");
    }
    const bool existed = std::filesystem::exists(path, error);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        return std::string(std::strerror(errno));
    }
    close(fd);
    if (!existed) {
        unlink(path.c_str());
    }
    return std::nullopt;
}

std::optional<std::string> PrepareWritableFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return error.message();
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return std::string("it is not a folder");
    }
    std::string pattern = folder + "/.orvalis-sim-probe-XXXXXX";
    std::vector<char> probe(pattern.begin(), pattern.end());
    probe.push_back('\0');
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        return std::string(std::strerror(errno));
    }
    close(fd);
    unlink(probe.data());
    return std::nullopt;
}

}  // namespace sim
