#include "fixed_locations.h"

#include <cstddef>

namespace karvo {
namespace {

// The game's own offsets from its load address; fixed_locations.ld places this section at
// the first of them.
constexpr std::size_t kPickupsLocation = 0x84F818;
constexpr std::size_t kModelInfoPtrsLocation = 0x850DB8;

}  // namespace

struct FixedLocations {
    std::uint64_t pickups;
    std::uint8_t gap[kModelInfoPtrsLocation - kPickupsLocation - sizeof(std::uint64_t)];
    std::uint64_t modelInfoPtrs;
};
static_assert(offsetof(FixedLocations, modelInfoPtrs) == kModelInfoPtrsLocation - kPickupsLocation);

// Clang's AddressSanitizer would align the record to 32 bytes and pad it, which moves it
// off the section's start; g++'s leaves a variable in a section of its own alone.
#if defined(__clang__)
#define KARVO_NOT_INSTRUMENTED __attribute__((no_sanitize("address")))
#else
#define KARVO_NOT_INSTRUMENTED
#endif

// Not internal: nothing here reads it, and the compiler must keep the stores all the same.
// Aligned as its type only, so that it starts where the section starts.
extern FixedLocations fixedLocations;
__attribute__((section(".karvo_fixed_locations"), used, aligned(alignof(FixedLocations))))
KARVO_NOT_INSTRUMENTED FixedLocations fixedLocations = {};

void SetPickupsLocation(std::uint64_t value) {
    fixedLocations.pickups = value;
}

void SetModelInfoPtrsLocation(std::uint64_t value) {
    fixedLocations.modelInfoPtrs = value;
}

}  // namespace karvo
