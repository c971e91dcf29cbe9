// Runs the game's frames: the clock steps, then the game's update runs through its
// hooked entry, timed.
#pragma once

#include "cost_histogram.h"

#include "karvo_calls.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

struct FrameRunPlan {
    int frames;
    int stepMs;
    std::uint32_t startMs;
};

// Frame `index` (from 0) runs at the clock startMs + index * stepMs, kept to 32 bits as
// the game's clock is.
std::uint32_t ClockOfFrame(const FrameRunPlan& plan, int index);

// Called after each frame with the calls the game received during it; false stops the run.
using FrameHandler =
    std::function<bool(int index, std::uint32_t clock, const std::vector<karvo::HostCall>&)>;

// The time each frame's hooked update took, microseconds.
CostHistogram RunFrames(const FrameRunPlan& plan, const FrameHandler& handler);

}  // namespace sim
