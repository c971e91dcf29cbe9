/*
 * Decides before any work is done whether the outputs can be written and whether they would
 * clobber something. CheckOutputsApart compares paths by the file they lead to, through FileKey,
 * so links and different spellings are seen through. The other two checks try the real operation,
 * opening or creating a file, and remove what they created for the test.
 */
#include "output_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace sim {
namespace {

constexpr mode_t kNewFileMode = 0644;
// The loader names a configuration file <name>.ini.
constexpr const char* kConfigSuffix = ".ini";

// Where a path leads: the file itself when it exists, else its normalised absolute path.
struct FileKey {
    bool exists = false;
    bool characterDevice = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
};

FileKey KeyOf(const std::string& path) {
    FileKey key;
    struct stat status {};
    // stat follows links, so a link gets the device and inode of its target.
    if (stat(path.c_str(), &status) == 0) {
        key.exists = true;
        key.characterDevice = S_ISCHR(status.st_mode);
        key.device = status.st_dev;
        key.inode = status.st_ino;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // This also works for a path whose last parts do not exist yet: the existing part is resolved
    // and the rest normalised. If that fails, the path is tidied as text only.
    std::filesystem::path normal = std::filesystem::weakly_canonical(absolute, error);
    key.path = (error ? absolute.lexically_normal() : normal).string();
    return key;
}

// Existing files match by device and inode, so hard links match too. Two missing files match by
// path: "out/a.png" and "out/./a.png" are one. A missing file and an existing one never match.
bool SameFile(const FileKey& first, const FileKey& second) {
    if (first.exists && second.exists) {
        return first.device == second.device && first.inode == second.inode;
    }
    return !first.exists && !second.exists && first.path == second.path;
}

// The loader's configuration files as an output may name them: <folder>/<name>.ini, and
// every file already in the folder (a link to one of them is the file itself).
bool IsConfigurationFile(const FileKey& output, const std::string& configFolder) {
    const FileKey folder = KeyOf(configFolder);
    const std::filesystem::path outputPath(output.path);
    // This catches a new file as well: with the folder "/run/conf", the output "/run/conf/new.ini"
    // is refused although nothing is there yet.
    if (outputPath.extension() == kConfigSuffix &&
        SameFile(KeyOf(outputPath.parent_path().string()), folder)) {
        return true;
    }
    if (!output.exists) {
        return false;
    }
    std::error_code error;
    // A folder that can't be read gives an empty loop through `error` instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(configFolder, error)) {
        if (SameFile(KeyOf(entry.path().string()), output)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Returns the first clash found, taking the outputs in order and testing each against the inputs,
// the configuration folder and the outputs before it.
std::optional<std::string> CheckOutputsApart(const std::vector<NamedFile>& outputs,
                                             const std::vector<NamedFile>& inputs,
                                             const std::string& configFolder) {
    for (std::size_t index = 0; index < outputs.size(); ++index) {
        const NamedFile& output = outputs[index];
        const FileKey key = KeyOf(output.path);
        for (const NamedFile& input : inputs) {
            if (SameFile(key, KeyOf(input.path))) {
                return output.option + " " + output.path + " would overwrite the file of " +
                       input.option + " " + input.path;
            }
        }
        if (IsConfigurationFile(key, configFolder)) {
            return output.option + " " + output.path +
                   " would overwrite a configuration file of the loader in " + configFolder;
        }
        // Looking only at earlier outputs tests each pair once and keeps an output from matching
        // itself. Character devices may be shared, so two outputs can both go to /dev/null.
        for (std::size_t other = 0; other < index; ++other) {
            if (!key.characterDevice && SameFile(key, KeyOf(outputs[other].path))) {
                return outputs[other].option + " " + outputs[other].path + " and " + output.option +
                       " " + output.path + " name the same file";
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> CheckWritableFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return std::string("it is a folder");
    }
    // Must be asked before the open, because O_CREAT makes the file and the answer decides whether
    // it is removed again. Without O_TRUNC, an existing file keeps its contents.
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
    // Creating a file tests what permission bits alone don't show, such as a read-only file
    // system. mkstemp writes the unique name over the X's, so it needs a writable, null-terminated
    // buffer, and the unlink must use that buffer rather than `pattern`.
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
