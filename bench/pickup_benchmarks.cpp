// The glow of one pickup of each kind: DoPickupGlowing on a world with that one pickup.
#include <orvalis/entry_points.h>

#include "bench_setup.h"
#include "counting_host.h"

#include <benchmark/benchmark.h>

namespace {

// The shared world is refilled with a single pickup on each call, so slot 0 holds the pickup under
// test whatever an earlier case left there.
void PickupGlow(benchmark::State& state, PickupKind kind) {
    BenchWorld& world = SharedWorld();
    world.FillSingle(kind);
    CPickup* pickup = world.Pickup(0);
    // Emptied after the set-up and right before the loop, since the tally outlives one call and
    // the library may call this function several times to settle the iteration count.
    ResetTally();
    for (auto _ : state) {
        DoPickupGlowing(pickup);
    }
    benchmark::DoNotOptimize(Tally().checksum);
    // A mean per glow: 12000 calls over 1000 iterations are reported as 12.
    state.counters["host_calls"] =
        static_cast<double>(Tally().calls) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(PickupGlow, Collectible, PickupKind::kCollectible);
BENCHMARK_CAPTURE(PickupGlow, Money, PickupKind::kMoney);
BENCHMARK_CAPTURE(PickupGlow, ColouredWithMatrix, PickupKind::kColouredMatrix);
BENCHMARK_CAPTURE(PickupGlow, ColouredWithoutMatrix, PickupKind::kColouredPlain);
BENCHMARK_CAPTURE(PickupGlow, DefaultColour, PickupKind::kDefaultColoured);
BENCHMARK_CAPTURE(PickupGlow, CentredOnly, PickupKind::kCentred);
BENCHMARK_CAPTURE(PickupGlow, CollectibleOutOfRange, PickupKind::kFarCollectible);
BENCHMARK_CAPTURE(PickupGlow, MoneyOutOfRange, PickupKind::kFarMoney);

}  // namespace
