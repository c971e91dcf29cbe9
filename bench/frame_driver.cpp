// Runs N frames over 620 inactive slots (or populated ones with --populated), for
// instruction counts under callgrind: two runs with different N give the cost of one
// frame by difference, free of start-up.
#include <orvalis/entry_points.h>

#include "bench_setup.h"
#include "counting_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--populated") != 0)) {
        std::fprintf(stderr, "usage: %s FRAMES [--populated]\n", argv[0]);
        return 2;
    }
    const long frames = std::atol(argv[1]);
    BenchWorld& world = SharedWorld();
    if (argc == 3) {
        world.FillRealisticMix();
    } else {
        world.FillInactive();
    }
    for (long frame = 0; frame < frames; ++frame) {
        HookOf_ProcessGame();
    }
    std::printf("%ld frames, %llu host calls, checksum %llx\n", frames,
                static_cast<unsigned long long>(Tally().calls),
                static_cast<unsigned long long>(Tally().checksum));
    return 0;
}
