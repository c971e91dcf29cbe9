#include "log_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

LogCapture::LogCapture() {
    path_ = (std::filesystem::temp_directory_path() / "orvalis-log-XXXXXX").string();
    const int file = mkstemp(path_.data());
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
    // "TAG P MM-DD HH:MM:SS PID TID TEXT", the numbers padded.
    static const std::regex line(R"(^(.+?) ([VDIWEF]) \d\d-\d\d \d\d:\d\d:\d\d +\d+ +\d+ (.*)$)");
    std::vector<CapturedLine> lines;
    std::ifstream in(path_);
    std::smatch match;
    for (std::string text; std::getline(in, text);) {
        if (std::regex_match(text, match, line)) {
            lines.push_back({match[1], match[2].str()[0], match[3]});
        }
    }
    return lines;
}
