// Progress of a long run on stderr: silent for the first second, then a line a second.
#pragma once

#include <chrono>
#include <cstdio>

namespace sim {

class ProgressReport {
public:
    ProgressReport(int total, std::FILE* out);

    void Update(int done);
    // A closing line with the frames run, when progress was shown at all.
    void Finish(int done);

private:
    using Clock = std::chrono::steady_clock;

    int total_;
    std::FILE* out_;
    Clock::time_point start_;
    Clock::time_point nextReport_;
    bool reported_ = false;
};

}  // namespace sim
