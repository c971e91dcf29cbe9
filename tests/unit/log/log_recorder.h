// Keeps, in call order, every line that reaches the Android log or a logger's print
// callback, so a test can tell what was written, where, and in which order.
#pragma once

#include <orvalis/logger.h>

#include <ostream>
#include <string>
#include <vector>

enum class LineSink { kPrintCallback, kAndroidLog };

struct RecordedLine {
    LineSink sink;
    int prio;
    std::string tag;  // empty for the print callback, which receives no tag
    std::string text;

    bool operator==(const RecordedLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RecordedLine& line);

// Everything recorded since the last ClearRecordedLines().
const std::vector<RecordedLine>& RecordedLines();
void ClearRecordedLines();

// Fits Logger::pfnOnPrint.
void RecordPrintCallback(eLogPrio prio, const char* text);
