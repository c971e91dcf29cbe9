/*
 * Spaces progress lines by time, not by frames: Update prints only once the next due time is
 * reached, then moves it on. Having printed is also what lets Finish speak, so a short run stays
 * silent.
 */
#include "progress_report.h"

namespace sim {
namespace {

constexpr std::chrono::seconds kQuietTime{1};
constexpr std::chrono::seconds kReportEvery{1};

}  // namespace

ProgressReport::ProgressReport(int total, std::FILE* out)
    : total_(total), out_(out), start_(Clock::now()), nextReport_(start_ + kQuietTime) {}

void ProgressReport::Update(int done) {
    const Clock::time_point now = Clock::now();
    if (now < nextReport_) {
        return;
    }
    // Counted from now, so a slow frame brings no burst of overdue lines.
    nextReport_ = now + kReportEvery;
    reported_ = true;
    // 100LL keeps the product out of int's range limit: 30000000 of 40000000 gives 75.
    std::fprintf(out_, "orvalis-sim: frame %d of %d (%d%%)\n", done, total_,
                 static_cast<int>(100LL * done / total_));
    std::fflush(out_);
}

void ProgressReport::Finish(int done) {
    if (!reported_) {
        return;
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start_;
    if (done == total_) {
        std::fprintf(out_, "orvalis-sim: %d frames in %.1f s\n", done, elapsed.count());
    } else {
        std::fprintf(out_, "orvalis-sim: stopped after %d of %d frames, %.1f s\n", done, total_,
                     elapsed.count());
    }
}

}  // namespace sim
