// A host world in memory for the benchmarks: the pickup table, objects, matrices, model
// data, camera, clock and player, with the host-address globals pointing into it.
#pragma once

#include "host/host_symbols.h"
#include "host/host_types.h"

#include <array>
#include <cstddef>
#include <cstdint>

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

class BenchWorld {
public:
    static constexpr std::size_t kObjectSize = 0x200;  // objects lie this far apart
    static constexpr int kModelCount = 3000;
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

    CPickup* Pickup(int slot) { return &pickups_[static_cast<std::size_t>(slot)]; }
    CPed* Player() { return reinterpret_cast<CPed*>(ped_.data()); }
    // True when the address lies inside one of the world's host records.
    bool Contains(const void* address) const;

private:
    struct alignas(16) ObjectRecord {
        unsigned char bytes[kObjectSize];
    };
    struct alignas(16) MatrixRecord {
        unsigned char bytes[0x40];
    };
    struct alignas(8) ModelInfoRecord {
        unsigned char bytes[0x40];
    };
    struct Box {
        float values[6];
    };

    void Clear();
    void Place(int slot, PickupKind kind, int variant);
    void SetModelBox(std::uint16_t model, const CVector& boxMin, const CVector& boxMax);

    alignas(4096) std::array<ObjectRecord, host_symbols::kPickupCount> objects_{};
    std::array<MatrixRecord, host_symbols::kPickupCount> matrices_{};
    std::array<CPickup, host_symbols::kPickupCount> pickups_{};
    alignas(16) std::array<unsigned char, 0x900> camera_{};
    alignas(16) std::array<unsigned char, 0x50> ped_{};
    std::array<CBaseModelInfo*, kModelCount> modelTable_{};
    std::array<ModelInfoRecord, kModelCount> modelInfos_{};
    std::array<Box, kModelCount> boxes_{};
    std::uint32_t clock_ = kClock;
    std::uint8_t cutscene_ = 0;
    unsigned char textureStandIn_ = 0;
    RwTexture* shadowTexture_ = reinterpret_cast<RwTexture*>(&textureStandIn_);
};
