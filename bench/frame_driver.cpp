// Runs N frames of one kind, for instruction counts under callgrind: two runs with
// different N give the cost of one frame by difference, free of start-up.
//   inactive   620 slots that the pass skips at once
//   populated  620 populated slots of the realistic mix
//   floor      the populated frame's host calls, replayed (recorded once, first)
#include <orvalis/entry_points.h>

#include "bench_setup.h"
#include "call_replay.h"
#include "counting_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Kept out of line, so that callgrind can collect inside it alone (--toggle-collect).
__attribute__((noinline)) void ReplayFrames(const CallRecording& recording, long frames) {
    for (long frame = 0; frame < frames; ++frame) {
        recording.Replay();
    }
}

int main(int argc, char** argv) {
    const char* mode = argc == 3 ? argv[2] : "";
    const bool inactive = std::strcmp(mode, "inactive") == 0;
    const bool populated = std::strcmp(mode, "populated") == 0;
    const bool floor = std::strcmp(mode, "floor") == 0;
    if (!inactive && !populated && !floor) {
        std::fprintf(stderr, "usage: %s FRAMES inactive|populated|floor\n", argv[0]);
        return 2;
    }
    const long frames = std::atol(argv[1]);
    BenchWorld& world = SharedWorld();
    if (inactive) {
        world.FillInactive();
    } else {
        world.FillRealisticMix();
    }
    if (floor) {
        CallRecording recording;
        recording.Record([] { HookOf_ProcessGame(); },
                         [&world](const void* address) { return world.Contains(address); });
        ResetTally();
        ReplayFrames(recording, frames);
    } else {
        for (long frame = 0; frame < frames; ++frame) {
            HookOf_ProcessGame();
        }
    }
    std::printf("%ld frames, %llu host calls, checksum %llx\n", frames,
                static_cast<unsigned long long>(Tally().calls),
                static_cast<unsigned long long>(Tally().checksum));
    return 0;
}
