/*
 * Reads and replaces small configuration files and decides which folder they live in.
 * ReadConfigFile opens a path, turns away what is not a regular file within the size limit and
 * fetches the bytes; ReadConfigText then checks them as INI text and sorts the outcome into a
 * status for the user. ReplaceFile writes a temporary file in the same folder, syncs it and
 * renames it over the target. System call failures come back as readable text. The folder override
 * is process-wide and has no lock, so set it before other threads ask for paths.
 */
#include "config_files.h"

#include "ini_text_check.h"
#include "save_temporaries.h"
#include "settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zarn_loader {
namespace {

constexpr const char* kDefaultFolder = "zarn-config";
constexpr const char* kFileSuffix = ".ini";
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

std::optional<std::string>& FolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

std::string SystemError(int error) {
    return std::generic_category().message(error);
}

// write may take fewer bytes than asked, so the loop moves on by what was taken: if 6 of 10 bytes
// go out, the next call starts at byte 6 with 4 left. A call interrupted by a signal is repeated.
std::optional<std::string> WriteAll(int fd, const std::string& text) {
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(fd, next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return "cannot write it: " + SystemError(errno);
        }
        // Going round again after a zero could loop forever, so it counts as a failure.
        if (written == 0) {
            return std::string("cannot write it: nothing was written");
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

// Gives nothing for a regular file, so one call both tests the mode and explains it.
std::optional<std::string> NotARegularFile(mode_t mode) {
    if (S_ISREG(mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(mode)) {
        return std::string("it is a folder");
    }
    if (S_ISFIFO(mode)) {
        return std::string("it is a FIFO");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return std::string("it is a device");
    }
    if (S_ISSOCK(mode)) {
        return std::string("it is a socket");
    }
    return std::string("it is not a regular file");
}

std::string TooLarge() {
    return "it holds more than " + std::to_string(kLargestConfigFile) +
           " bytes, more than a configuration file may";
}

constexpr const char* kSmallerFile =
    "start again from a file of the usual size: a complete one holds about 1 KiB";

// Reads at most one byte past the limit, so a file that grows while it is read is caught.
FileRead ReadOpenFile(int fd) {
    FileRead read;
    char buffer[4096];
    // The loop still runs at exactly the limit, so a file of 1048576 bytes gets to see its end and
    // is accepted; a single byte more ends the loop and is refused.
    while (read.text.size() <= kLargestConfigFile) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            read.reason = SystemError(errno);
            read.notAFile = true;
            return read;
        }
        if (got == 0) {
            read.status = ReadStatus::kRead;
            return read;
        }
        read.text.append(buffer, static_cast<std::size_t>(got));
    }
    read.text.clear();
    read.reason = TooLarge();
    return read;
}

// The replaced file keeps its permissions; a new one gets the usual ones.
mode_t ModeFor(const std::string& path) {
    struct stat status {};
    // The mask drops the file type bits: a mode of 0100640 gives 0640.
    return stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : kNewFileMode;
}

// Makes the rename itself last through a power loss. Errors are ignored because the new file is
// already in place by then.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

// The ".." test looks anywhere in the name, so "a..b" is refused as well.
bool IsConfigName(const char* name) {
    return name != nullptr && name[0] != '\0' && std::strchr(name, '/') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

FileRead ReadConfigFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        FileRead read;
        // errno is used here and on the next line, before the stat below can overwrite it.
        read.status = errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed;
        read.reason = SystemError(errno);
        read.notAFile = true;
        // A socket fails to open with "No such device or address": say what it is instead.
        struct stat status {};
        if (read.status == ReadStatus::kFailed && stat(path.c_str(), &status) == 0) {
            // For a regular file that could not be opened, such as one without read permission,
            // NotARegularFile gives nothing and the message from open stays.
            read.reason = NotARegularFile(status.st_mode).value_or(read.reason);
        }
        return read;
    }
    FileRead read;
    struct stat status {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is renamed meanwhile.
    if (fstat(fd, &status) != 0) {
        read.reason = SystemError(errno);
        read.notAFile = true;
    } else if (auto why = NotARegularFile(status.st_mode)) {
        read.reason = *why;
        read.notAFile = true;
    } else if (static_cast<std::uintmax_t>(status.st_size) > kLargestConfigFile) {
        read.reason = TooLarge();
    } else {
        read = ReadOpenFile(fd);
    }
    // Tests the mode, not what the running user may do: 0444 counts as read-only even for root.
    read.readOnly = (status.st_mode & kAnyWriteBit) == 0;
    close(fd);
    return read;
}

ConfigText ReadConfigText(const std::string& path) {
    FileRead read = ReadConfigFile(path);
    ConfigText taken;
    taken.readOnly = read.readOnly;
    taken.reason = read.reason;
    if (read.status == ReadStatus::kMissing) {
        taken.status = ConfigTextStatus::kMissing;
        return taken;
    }
    if (read.status == ReadStatus::kFailed) {
        // Being too large is the one failure that leaves notAFile false, so the advice about a
        // smaller file fits here.
        taken.status = read.notAFile ? ConfigTextStatus::kNotAFile : ConfigTextStatus::kRefused;
        taken.remedy = read.notAFile ? "name a regular file" : kSmallerFile;
        return taken;
    }
    // Moved before the check, so a refused text still reaches the caller.
    taken.text = std::move(read.text);
    if (auto refusal = WhyNotAnIniText(taken.text)) {
        taken.status = ConfigTextStatus::kRefused;
        taken.reason = refusal->reason;
        taken.remedy = refusal->remedy;
        taken.encoding = refusal->encoding;
        return taken;
    }
    taken.status = ConfigTextStatus::kTaken;
    return taken;
}

std::optional<std::string> ReplaceFile(const std::string& folder, const std::string& fileName,
                                       const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return "cannot create the folder: " + error.message();
    }
    const std::string path = folder + "/" + fileName;
    // mkstemp writes the unique characters into this string, which then holds the real name for
    // the rename and the unlink. Being in the target's folder keeps the rename within one file
    // system.
    std::string temporary = TemporaryPattern(folder, fileName);
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return "cannot create a temporary file beside it: " + SystemError(errno);
    }
    std::optional<std::string> why = WriteAll(fd, text);
    // mkstemp creates the file with mode 0600, and fchmod is not subject to the umask. It comes
    // before the rename so that the file never appears under its final name with the wrong
    // permissions.
    if (!why && fchmod(fd, ModeFor(path)) != 0) {
        why = "cannot set its permissions: " + SystemError(errno);
    }
    // Without this sync before the rename, a crash could leave the final name on a file whose data
    // never reached the disk.
    if (!why && fsync(fd) != 0) {
        why = "cannot write it: " + SystemError(errno);
    }
    // The descriptor is closed on success and failure alike; its own error is reported only when
    // nothing failed earlier.
    if (close(fd) != 0 && !why) {
        why = "cannot write it: " + SystemError(errno);
    }
    if (!why && std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = "cannot put the new file in its place: " + SystemError(errno);
    }
    if (why) {
        unlink(temporary.c_str());
        return why;
    }
    SyncFolder(folder);
    return std::nullopt;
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
    const char* fromEnvironment = std::getenv(kConfigFolderVariable);
    // A variable that is set but empty counts as unset.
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
