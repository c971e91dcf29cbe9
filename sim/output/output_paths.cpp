/*
 * Finds out before the run whether its outputs can be written and whether one would overwrite
 * something that matters. Paths are compared as FileKeys, so that links and different spellings of
 * one file count as the same. CheckOutputsApart holds each output against the inputs, the mapped
 * files, the loader's configuration and the earlier outputs, and returns the first clash as text.
 * CheckWritableFile and PrepareWritableFolder ask the system about permissions and make no trial
 * file.
 */
#include "output_paths.h"

#include "mapped_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace sim {
namespace {

// The loader names a configuration file <name>.ini.
constexpr const char* kConfigSuffix = ".ini";

// Where a path leads: the file itself when it exists, else its normalised absolute path.
struct FileKey {
    // Decides which fields count: device and inode are filled in only for an existing file, while
    // the path is set in both cases.
    bool exists = false;
    bool characterDevice = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
};

FileKey KeyOf(const std::string& path) {
    FileKey key;
    struct stat status {};
    // stat follows links, so a link gets the key of the file it leads to.
    if (stat(path.c_str(), &status) == 0) {
        key.exists = true;
        key.characterDevice = S_ISCHR(status.st_mode);
        key.device = status.st_dev;
        key.inode = status.st_ino;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Resolves links in the part of the path that exists and tidies the rest, so a new file
    // reached through a linked folder gets the same path as one named directly. If that fails, the
    // path is tidied as text alone.
    std::filesystem::path normal = std::filesystem::weakly_canonical(absolute, error);
    key.path = (error ? absolute.lexically_normal() : normal).string();
    return key;
}

// Existing files are compared by device and inode, which also catches hard links under different
// names. New files have neither, so their paths decide, and an existing file never equals a new
// one.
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
    // Covers files that do not exist yet: a new Extra.ini directly in the folder is refused,
    // Extra.txt is not. The folder is compared by key, so another spelling of it or a link to it
    // is recognised.
    if (outputPath.extension() == kConfigSuffix &&
        SameFile(KeyOf(outputPath.parent_path().string()), folder)) {
        return true;
    }
    // The scan below looks for an existing file under another name, which a new output cannot be.
    if (!output.exists) {
        return false;
    }
    std::error_code error;
    // With the error code given, a missing or unreadable folder yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(configFolder, error)) {
        if (SameFile(KeyOf(entry.path().string()), output)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> CheckOutputsApart(const std::vector<NamedFile>& outputs,
                                             const std::vector<NamedFile>& inputs,
                                             const std::string& configFolder) {
    // Read once for all outputs, as the list does not depend on them.
    const std::vector<std::string> mapped = MappedFiles();
    for (std::size_t index = 0; index < outputs.size(); ++index) {
        const NamedFile& output = outputs[index];
        const FileKey key = KeyOf(output.path);
        for (const NamedFile& input : inputs) {
            if (SameFile(key, KeyOf(input.path))) {
                return output.option + " " + output.path + " would overwrite the file of " +
                       input.option + " " + input.path;
            }
        }
        // Writing to a character device such as /dev/null replaces nothing, so it may be mapped
        // and may also be shared by several outputs below.
        if (!key.characterDevice) {
            for (const std::string& mapped : mapped) {
                if (SameFile(key, KeyOf(mapped))) {
                    return output.option + " " + output.path + " would overwrite " + mapped +
                           ", which the run has loaded";
                }
            }
        }
        if (IsConfigurationFile(key, configFolder)) {
            return output.option + " " + output.path +
                   " would overwrite a configuration file of the loader in " + configFolder;
        }
        // Looking only at earlier outputs tests each pair once, and the message names them in the
        // order given: the third output is held against the first and the second.
        for (std::size_t other = 0; other < index; ++other) {
            if (!key.characterDevice && SameFile(key, KeyOf(outputs[other].path))) {
                return outputs[other].option + " " + outputs[other].path + " and " + output.option +
                       " " + output.path + " name the same file";
            }
        }
    }
    return std::nullopt;
}

// A check that makes no file: a run killed during it leaves nothing behind.
std::optional<std::string> CheckWritableFile(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            return std::string("it is a folder");
        }
        // AT_EACCESS asks for the effective user, whose rights the later open uses; plain access
        // would ask for the real one.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            return std::string(std::strerror(errno));
        }
        if (!S_ISREG(status.st_mode)) {
            return std::nullopt;  // a device or FIFO is written in place
        }
    }
    // The output is written beside its target and renamed over it: its folder must take files.
    std::error_code error;
    // Links are resolved because the temporary is made beside the real file, so that folder's
    // rights count and not those of the folder holding the link.
    std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    if (error) {
        target = path;
    }
    // A bare file name has no parent path, which stands for the working directory.
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    // Making or renaming an entry takes both write and search permission on the folder.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return std::string(std::strerror(errno));
    }
    return std::nullopt;
}

namespace {

// Earlier versions probed a folder with an empty file of this name, which a kill left.
void RemoveLeftProbes(const std::string& folder) {
    const std::string prefix = ".orvalis-sim-probe-";
    constexpr std::size_t kUniqueCharacters = 6;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Three conditions guard against deleting a user's file: the exact prefix, a total of 19 +
        // 6 = 25 characters, and a regular file with no content. Failures are ignored, as the
        // cleanup is not needed for the run.
        if (name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + kUniqueCharacters &&
            entry.is_regular_file(error) && entry.file_size(error) == 0) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace

std::optional<std::string> PrepareWritableFolder(const std::string& folder) {
    std::error_code error;
    // A folder that already exists is no error here, so repeated runs pass.
    std::filesystem::create_directories(folder, error);
    if (error) {
        return error.message();
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return std::string("it is not a folder");
    }
    // Tested separately, because an existing folder may still refuse new files.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return std::string(std::strerror(errno));
    }
    RemoveLeftProbes(folder);
    return std::nullopt;
}

}  // namespace sim
