/*
 * Locates the configuration folder and reads and replaces the files in it. The folder is worked
 * out afresh on each request: an override shared by the whole process wins, then the environment,
 * then a default relative to the working directory. Reading keeps a missing file apart from an
 * unreadable one, and replacing goes through a synced temporary file that is renamed as the last
 * step that can fail.
 */
#include "config_files.h"

#include "zarn_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zarn_loader {
namespace {

constexpr const char* kFolderVariable = "ZARN_CONFIG_DIR";
constexpr const char* kDefaultFolder = "zarn-config";
constexpr const char* kFileSuffix = ".ini";
constexpr mode_t kNewFileMode = 0644;

// Built on first use, so a call made during another file's static initialisation still finds it
// ready.
std::optional<std::string>& FolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

bool WriteAll(int fd, const std::string& text) {
    const char* next = text.data();
    std::size_t left = text.size();
    // write may accept fewer bytes than asked: if it takes 4096 of 10000, the next round offers
    // the remaining 5904.
    while (left > 0) {
        const ssize_t written = write(fd, next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // No progress counts as failure too, or the loop could spin forever.
        if (written <= 0) {
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// The replaced file keeps its permissions; a new one gets the usual ones.
mode_t ModeFor(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : kNewFileMode;
}

// The new name is recorded in the folder, so the folder is synced as well. A failure here goes
// unreported, since the file has been replaced by then.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

bool IsConfigName(const char* name) {
    return name != nullptr && name[0] != '\0' && std::strchr(name, '/') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

ReadStatus ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    // fread gives 0 both at the end and on an error; only ferror tells a whole text from a cut
    // one.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? ReadStatus::kFailed : ReadStatus::kRead;
}

bool ReplaceFile(const std::string& folder, const std::string& fileName, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return false;
    }
    const std::string path = folder + "/" + fileName;
    std::string pattern = folder + "/." + fileName + ".XXXXXX";
    // mkstemp fills in the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    // mkstemp creates the file for its owner alone, hence the fchmod. The sync comes before the
    // rename so that the name does not reach the disk ahead of the contents.
    const bool written = WriteAll(fd, text) && fchmod(fd, ModeFor(path)) == 0 && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temporary.data(), path.c_str()) != 0) {
        unlink(temporary.data());
        return false;
    }
    SyncFolder(folder);
    return true;
}

void SetConfigDirectory(const std::string& folder) {
    if (folder.empty()) {
        FolderOverride().reset();
    } else {
        FolderOverride() = folder;
    }
}

std::string ConfigDirectory() {
    if (FolderOverride()) {
        return *FolderOverride();
    }
    const char* fromEnvironment = std::getenv(kFolderVariable);
    return fromEnvironment != nullptr && fromEnvironment[0] != '\0' ? fromEnvironment
                                                                    : kDefaultFolder;
}

std::string ConfigFileName(const std::string& name) {
    return name + kFileSuffix;
}

std::string ConfigFilePath(const std::string& name) {
    return ConfigDirectory() + "/" + ConfigFileName(name);
}

}  // namespace zarn_loader
