// Whole frames: 620 populated slots, 620 inactive ones, the floor that replays the
// populated frame's host calls, and the frame against its floor, interleaved.
#include <orvalis/entry_points.h>

#include "bench_setup.h"
#include "call_replay.h"
#include "counting_host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr unsigned kRandomSeed = 1;

void FullFrame(benchmark::State& state) {
    SharedWorld().FillRealisticMix();
    ResetTally();
    for (auto _ : state) {
        HookOf_ProcessGame();
    }
    benchmark::DoNotOptimize(Tally().checksum);
    state.counters["host_calls"] =
        static_cast<double>(Tally().calls) / static_cast<double>(state.iterations());
}
BENCHMARK(FullFrame);

void InactiveFrame(benchmark::State& state) {
    SharedWorld().FillInactive();
    ResetTally();
    for (auto _ : state) {
        HookOf_ProcessGame();
    }
    benchmark::DoNotOptimize(Tally().checksum);
    state.counters["host_calls"] =
        static_cast<double>(Tally().calls) / static_cast<double>(state.iterations());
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

// Frame and floor take turns, each going first every other time, so that both see the
// same machine state; the ratio is the frame's time over the floor's.
void FrameAgainstFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    CallRecording recording;
    if (!RecordFloor(state, recording)) {
        return;
    }
    Clock::duration frameTime{};
    Clock::duration floorTime{};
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
        frameTime += frameFirst ? middle - start : end - middle;
        floorTime += frameFirst ? end - middle : middle - start;
        frameFirst = !frameFirst;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    benchmark::DoNotOptimize(Tally().checksum);
    const double iterations = static_cast<double>(state.iterations());
    const double frameNs = std::chrono::duration<double, std::nano>(frameTime).count();
    const double floorNs = std::chrono::duration<double, std::nano>(floorTime).count();
    state.counters["frame_ns"] = frameNs / iterations;
    state.counters["floor_ns"] = floorNs / iterations;
    state.counters["ratio"] = frameNs / floorNs;
}
BENCHMARK(FrameAgainstFloor)->UseManualTime();

}  // namespace
