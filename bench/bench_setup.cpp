/*
 * The first call builds the world on the heap, and later calls return that same object.
 */
#include "bench_setup.h"

#include "counting_host.h"

#include <memory>

BenchWorld& SharedWorld() {
    static const std::unique_ptr<BenchWorld> world = [] {
        auto made = std::make_unique<BenchWorld>();
        made->Install();
        InstallCountingHost(made->Player());
        return made;
    }();
    return *world;
}
