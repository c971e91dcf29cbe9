/*
 * Points file descriptor 2 at a fresh temporary file, then parses that file on demand. The
 * constructor keeps a duplicate of the old descriptor, which the destructor puts back before it
 * removes the file. Captures that overlap must therefore end in reverse order.
 */
#include "log_capture.h"

#include "log_line_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

LogCapture::LogCapture() {
    path_ = (std::filesystem::temp_directory_path() / "orvalis-log-XXXXXX").string();
    const int file = mkstemp(path_.data());
    // Text still buffered belongs to the old stderr, so it is flushed before the switch.
    std::fflush(stderr);
    savedStderr_ = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    close(file);
}

LogCapture::~LogCapture() {
    std::fflush(stderr);
    dup2(savedStderr_, STDERR_FILENO);
    close(savedStderr_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

std::vector<CapturedLine> LogCapture::Lines() const {
    std::fflush(stderr);
    std::vector<CapturedLine> lines;
    std::ifstream in(path_);
    for (std::string text; std::getline(in, text);) {
        if (auto parts = ParseLogLine(text)) {
            lines.push_back({std::move(parts->tag), parts->priority, std::move(parts->text)});
        }
    }
    return lines;
}
