// Whole frames: 620 populated slots, 620 inactive ones, the floor that replays the
// populated frame's host calls, and the frame against its floor, interleaved.
#include <orvalis/entry_points.h>

#include "bench_setup.h"
#include "call_replay.h"
#include "counting_host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned kRandomSeed = 1;

// Frames over the world as it is filled, counting the host calls per frame.
void Frames(benchmark::State& state) {
    ResetTally();
    for (auto _ : state) {
        HookOf_ProcessGame();
    }
    benchmark::DoNotOptimize(Tally().checksum);
    state.counters["host_calls"] =
        static_cast<double>(Tally().calls) / static_cast<double>(state.iterations());
}

void FullFrame(benchmark::State& state) {
    SharedWorld().FillRealisticMix();
    Frames(state);
}
BENCHMARK(FullFrame);

void InactiveFrame(benchmark::State& state) {
    SharedWorld().FillInactive();
    Frames(state);
}
BENCHMARK(InactiveFrame);

// Records the populated frame's calls and checks that replaying them gives the host
// exactly what the frame gave it.
bool RecordFloor(benchmark::State& state, CallRecording& recording) {
    BenchWorld& world = SharedWorld();
    world.FillRealisticMix();
    std::srand(kRandomSeed);
    recording.Record([] { HookOf_ProcessGame(); },
                     [&world](const void* address) { return world.Contains(address); });
    ResetTally();
    std::srand(kRandomSeed);
    HookOf_ProcessGame();
    const HostTally frame = Tally();
    ResetTally();
    recording.Replay();
    const HostTally replay = Tally();
    if (frame.calls != replay.calls || frame.checksum != replay.checksum) {
        state.SkipWithError("the replay does not give the host what the frame gave it");
        return false;
    }
    return true;
}

void FloorReplay(benchmark::State& state) {
    CallRecording recording;
    if (!RecordFloor(state, recording)) {
        return;
    }
    for (auto _ : state) {
        recording.Replay();
    }
    benchmark::DoNotOptimize(Tally().checksum);
    state.counters["host_calls"] = static_cast<double>(recording.CallCount());
}
BENCHMARK(FloorReplay);

double Median(std::vector<double>& values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Frame and floor take turns, each going first every other time, so that both see the
// same machine state. Medians, so that an interrupt in one turn does not tip the ratio:
// the ratio is the frame's median time over the floor's.
void FrameAgainstFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    CallRecording recording;
    if (!RecordFloor(state, recording)) {
        return;
    }
    std::vector<double> frameNs;
    std::vector<double> floorNs;
    frameNs.reserve(1 << 20);
    floorNs.reserve(1 << 20);
    bool frameFirst = true;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (frameFirst) {
            HookOf_ProcessGame();
        } else {
            recording.Replay();
        }
        const Clock::time_point middle = Clock::now();
        if (frameFirst) {
            recording.Replay();
        } else {
            HookOf_ProcessGame();
        }
        const Clock::time_point end = Clock::now();
        const double first = std::chrono::duration<double, std::nano>(middle - start).count();
        const double second = std::chrono::duration<double, std::nano>(end - middle).count();
        if (frameNs.size() < frameNs.capacity()) {
            frameNs.push_back(frameFirst ? first : second);
            floorNs.push_back(frameFirst ? second : first);
        }
        frameFirst = !frameFirst;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    benchmark::DoNotOptimize(Tally().checksum);
    const double frame = Median(frameNs);
    const double floor = Median(floorNs);
    state.counters["frame_ns"] = frame;
    state.counters["floor_ns"] = floor;
    state.counters["ratio"] = frame / floor;
}
BENCHMARK(FrameAgainstFloor)->UseManualTime();

}  // namespace
