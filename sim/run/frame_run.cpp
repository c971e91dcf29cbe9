/*
 * Plays the frames in order: sets the clock, times the update alone, then passes the calls logged
 * during it to the handler. The handler and the progress line stay outside the timed span, so
 * their cost never enters the histogram.
 */
#include "frame_run.h"

#include "progress_report.h"

#include "karvo_world.h"

#include <chrono>

namespace sim {

std::uint32_t ClockOfFrame(const FrameRunPlan& plan, int index) {
    // Added in 64 bits, then cut to 32, so the clock wraps: start 4294967290 with step 16 gives 10
    // for frame 1.
    const std::uint64_t clock =
        static_cast<std::uint64_t>(plan.startMs) +
        static_cast<std::uint64_t>(index) * static_cast<std::uint64_t>(plan.stepMs);
    return static_cast<std::uint32_t>(clock);
}

CostHistogram RunFrames(const FrameRunPlan& plan, const FrameHandler& handler) {
    using Clock = std::chrono::steady_clock;
    CostHistogram costs;
    ProgressReport progress(plan.frames, stderr);
    // Calls logged before the run would otherwise count as frame 0's.
    karvo::ClearCalls();
    int done = 0;
    while (done < plan.frames) {
        const int index = done++;
        const std::uint32_t clock = ClockOfFrame(plan, index);
        karvo::SetClock(clock);
        const Clock::time_point before = Clock::now();
        karvo::RunFrame();
        const Clock::time_point after = Clock::now();
        costs.Add(std::chrono::duration<double, std::micro>(after - before).count());
        const bool goOn = handler(index, clock, karvo::Calls());
        karvo::ClearCalls();  // keeps the log's storage, so the next frame need not grow it
        if (!goOn) {
            break;
        }
        progress.Update(done);
    }
    progress.Finish(done);
    return costs;
}

}  // namespace sim
