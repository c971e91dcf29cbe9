// A host world in memory for the benchmarks: the shared host records, and an object and a
// matrix for every slot.
#pragma once

#include "host/host_locations.h"
#include "host/host_types.h"
#include "host_world.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The kinds of pickup the glow tells apart, each with the path it takes through the pass.
enum class PickupKind {
    kCollectible,      // in range, pulsing
    kMoney,            // in range, pulsing
    kColouredMatrix,   // blinking coronas, light, extent coronas through the matrix
    kColouredPlain,    // the same without a matrix: the extent coronas ask TransformPoint
    kDefaultColoured,  // a model without an entry of its own, so the default colour
    kCentred,          // one steady corona
    kFarCollectible,   // out of range: nothing but the distance
    kFarMoney,
};

class BenchWorld : public HostWorld {
public:
    static constexpr std::uint32_t kClock = 1234567;

    // Points every host-address global at this world; the slots start empty.
    void Install();

    // 620 populated slots: coloured pickups with and without a matrix, pickups in the
    // default colour, centred-only ones, collectibles and money, some of them in range.
    void FillRealisticMix();
    // 620 slots that the pass skips at once: empty, collected or hidden.
    void FillInactive();
    // Only slot 0, with one pickup of this kind.
    void FillSingle(PickupKind kind);

    // True when the address lies inside one of the world's host records.
    bool Contains(const void* address) const { return Holds(*this, address); }

    // Where an address lies among the slots' records, whatever the world's layout: the
    // slot, whether in its object or its matrix, and how far into it; null elsewhere.
    struct SlotPlace {
        std::size_t slot;
        bool inMatrix;
        std::size_t offset;
    };
    std::optional<SlotPlace> PlaceOf(std::uintptr_t address) const;

private:
    struct alignas(16) ObjectRecord {
        unsigned char bytes[kObjectSize];  // objects lie this far apart
    };
    struct alignas(16) MatrixRecord {
        unsigned char bytes[0x40];
    };

    void Clear();
    void Place(int slot, PickupKind kind, int variant);

    alignas(4096) std::array<ObjectRecord, host_locations::kPickupCount> objects_{};
    std::array<MatrixRecord, host_locations::kPickupCount> matrices_{};
};
