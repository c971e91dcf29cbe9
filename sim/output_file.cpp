/*
 * Writes one output through a raw descriptor: Open, then Write as often as needed, then Close. A
 * caller that sees Write or Close fail calls Discard, which relies on the path that Open recorded
 * for a regular file; Open discards by itself when it fails after opening.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace sim {
namespace {

constexpr mode_t kNewFileMode = 0644;

std::string ErrorText(int error) {
    return std::strerror(error);
}

}  // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::optional<std::string> OutputFile::Open(const std::string& path) {
    // No O_TRUNC here: a device or FIFO is only written to; a regular file is emptied below.
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, kNewFileMode);
    if (fd_ < 0) {
        return ErrorText(errno);
    }
    struct stat status {};
    if (fstat(fd_, &status) != 0) {
        // Discard makes system calls that may change errno, so the cause is saved first.
        const int error = errno;
        Discard();
        return ErrorText(error);
    }
    if (S_ISREG(status.st_mode)) {
        std::error_code ignored;
        // Resolving links here makes Discard unlink the file written to, not a link that led to
        // it.
        const std::filesystem::path resolved = std::filesystem::canonical(path, ignored);
        removable_ = resolved.empty() ? path : resolved.string();
        if (ftruncate(fd_, 0) != 0) {
            const int error = errno;
            Discard();
            return ErrorText(error);
        }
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
        // Without this, a write that takes nothing would loop for ever.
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
    // Cleared before the close so that neither Discard nor the destructor closes the same number
    // again; removable_ stays, so Discard can still remove the file after a failed close.
    fd_ = -1;
    if (close(fd) != 0) {
        return ErrorText(errno);
    }
    return std::nullopt;
}

void OutputFile::Discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!removable_.empty()) {
        unlink(removable_.c_str());
        removable_.clear();
    }
}

}  // namespace sim
