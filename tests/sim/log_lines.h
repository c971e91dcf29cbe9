// The stand-in Android log's lines in a run's stderr, as the log library writes them.
#pragma once

#include <string>
#include <vector>

struct LogLine {
    std::string tag;
    char priority;
    std::string text;
};

// "TAG P MM-DD HH:MM:SS PID TID TEXT", the numbers padded; other lines are skipped.
std::vector<LogLine> LogLines(const std::string& err);

std::vector<LogLine> Tagged(const std::vector<LogLine>& lines, const std::string& tag);
