/*
 * Writes one output through a file descriptor, with two paths chosen in Open. A regular or new
 * file goes to a temporary beside its target, which Close syncs and renames into place; anything
 * else is opened and written directly. An empty temporary_ marks the direct case, and Close and
 * Discard rely on it. The calls go Open, Write as often as needed, then Close; an object destroyed
 * without a successful Close drops its temporary.
 */
#include "output_file.h"

#include "output_temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace sim {
namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kPermissionBits = 07777;

std::string ErrorText(int error) {
    return std::strerror(error);
}

// What a new file gets: the usual mode less the user's umask.
mode_t NewFileMode() {
    // The mask can only be read by setting it, so the second call puts it back at once. A mask of
    // 077 turns 0644 into 0600.
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

// The regular file a path leads to (through links), or the path itself when it is new.
std::string ResolvedTarget(const std::string& path) {
    std::error_code error;
    // Renaming over a link would replace the link itself, so the file behind it becomes the
    // target.
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();
}

}  // namespace

OutputFile::~OutputFile() {
    Discard();
}

std::optional<std::string> OutputFile::Open(const std::string& path) {
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        // A FIFO without a reader would block the run: refuse it instead.
        fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0 && errno == ENXIO && S_ISFIFO(status.st_mode)) {
            return std::string("it is a FIFO that no program reads");
        }
        if (fd_ < 0) {
            return ErrorText(errno);
        }
        // Non-blocking mode served the open alone; left on, a slow reader would make later writes
        // fail with EAGAIN.
        const int flags = fcntl(fd_, F_GETFL);
        if (flags >= 0) {
            fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        }
        return std::nullopt;
    }
    // A rename needs rights on the folder, not on the file, so without this check a read-only file
    // would be replaced.
    if (exists && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return ErrorText(errno);
    }
    target_ = ResolvedTarget(path);
    RemoveStaleTemporaries(target_);
    const std::string pattern = TemporaryPattern(target_);
    // mkostemp writes the unique characters into the buffer, which must therefore be writable and
    // end in a null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        target_.clear();
        return ErrorText(error);
    }
    temporary_ = name.data();
    // mkostemp creates the file with mode 0600, so the old file's bits, or the usual ones, are set
    // explicitly.
    const mode_t mode = exists ? (status.st_mode & kPermissionBits) : NewFileMode();
    if (fchmod(fd_, mode) != 0) {
        // Saved first, because the calls made by Discard may change errno.
        const int error = errno;
        Discard();
        return ErrorText(error);
    }
    return std::nullopt;
}

std::optional<std::string> OutputFile::Write(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return ErrorText(errno);
        }
        // Reported as a full disk, since retrying a write that makes no progress could loop
        // forever.
        if (written == 0) {
            return ErrorText(ENOSPC);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

std::optional<std::string> OutputFile::Close() {
    const int fd = fd_;
    // Given up before closing, so that Discard cannot close the same descriptor a second time.
    fd_ = -1;
    // The bytes reach the disk before the name moves to them.
    if (!temporary_.empty() && fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        Discard();
        return ErrorText(error);
    }
    if (close(fd) != 0) {
        const int error = errno;
        Discard();
        return ErrorText(error);
    }
    if (!temporary_.empty()) {
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            const int error = errno;
            Discard();
            return ErrorText(error);
        }
        // Forgetting the name keeps a later Discard or the destructor from acting on it.
        temporary_.clear();
        target_.clear();
    }
    return std::nullopt;
}

void OutputFile::Discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
    target_.clear();
}

}  // namespace sim
