// The Android log's lines as the stand-in log library writes them to stderr, caught while
// the object lives: stderr goes to a file of its own meanwhile.
#pragma once

#include <string>
#include <vector>

struct CapturedLine {
    std::string tag;
    char priority;  // V, D, I, W, E or F
    std::string text;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every log line written since the capture began.
    std::vector<CapturedLine> Lines() const;

private:
    std::string path_;
    int savedStderr_ = -1;
};
