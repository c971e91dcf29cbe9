#include "log_recorder.h"

namespace {
std::vector<RecordedLine> g_lines;
}  // namespace

// Defined here, it stands in for the log library's own for the library's objects linked
// into this test program.
extern "C" int __android_log_write(int prio, const char* tag, const char* text) {
    g_lines.push_back({LineSink::kAndroidLog, prio, tag, text});
    return 1;
}

void RecordPrintCallback(eLogPrio prio, const char* text) {
    g_lines.push_back({LineSink::kPrintCallback, static_cast<int>(prio), "", text});
}

const std::vector<RecordedLine>& RecordedLines() {
    return g_lines;
}

void ClearRecordedLines() {
    g_lines.clear();
}

std::ostream& operator<<(std::ostream& out, const RecordedLine& line) {
    out << (line.sink == LineSink::kAndroidLog ? "log" : "callback") << " prio " << line.prio;
    if (line.sink == LineSink::kAndroidLog) {
        out << " tag \"" << line.tag << "\"";
    }
    return out << " text \"" << line.text << "\"";
}
