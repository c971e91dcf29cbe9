#include "fixed_locations.h"

#include "host/host_symbols.h"

#include <cstddef>

namespace karvo {
namespace {

using host_symbols::kModelInfoPtrsOffset;
using host_symbols::kPickupsOffset;

// fixed_locations.ld places this section at the pickup table's offset from the load address.
struct FixedLocations {
    std::uint64_t pickups;
    std::uint8_t gap[kModelInfoPtrsOffset - kPickupsOffset - sizeof(std::uint64_t)];
    std::uint64_t modelInfoPtrs;
};
static_assert(offsetof(FixedLocations, modelInfoPtrs) == kModelInfoPtrsOffset - kPickupsOffset);

}  // namespace

// Not internal: what the plug-in reads there is never read here, and the stores must stay.
// Aligned as its type only, so the compiler moves it nowhere from the section's start.
extern FixedLocations fixedLocations;
__attribute__((section(".karvo_fixed_locations"), used, aligned(alignof(FixedLocations))))
FixedLocations fixedLocations = {};

void SetPickupsLocation(std::uint64_t value) {
    fixedLocations.pickups = value;
}

void SetModelInfoPtrsLocation(std::uint64_t value) {
    fixedLocations.modelInfoPtrs = value;
}

}  // namespace karvo
