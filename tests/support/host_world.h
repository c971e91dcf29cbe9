// The host records a world in memory needs beside its objects: the pickup table, camera,
// player, model table with bounding boxes, clock, cutscene flag and shadow texture, with
// the host-address globals pointing into them; and the writers of an object's record.
// Every record is laid out from the game's own numbers (host_contract.h), never from the
// plug-in's constants.
#pragma once

#include "host_contract.h"

#include "host/host_types.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct HostMatrix {
    CVector row0;
    CVector row1;
    CVector row2;
    CVector translation;
};

class HostWorld {
public:
    static constexpr std::size_t kObjectSize = 0x200;  // an object record's full extent
    static constexpr int kModelCount = 3000;

    // The pickup table ends where an inaccessible page begins: a read past slot 619 faults.
    HostWorld();
    ~HostWorld();
    HostWorld(const HostWorld&) = delete;
    HostWorld& operator=(const HostWorld&) = delete;

    // Points every host-address global at this world.
    void Install();

    // Writes the object pointer (at the record's unaligned 0x04), glow byte and flags.
    void SetPickup(int slot, std::uintptr_t object, std::uint8_t glowByte = 1,
                   std::uint8_t flags = 0x08);
    CPickup* Pickup(int slot);
    void ClearPickups();

    // A model-info record with a bounding box, and the table entry for it.
    void SetModelBox(std::uint16_t model, const CVector& boxMin, const CVector& boxMax);
    void SetModelBoxPointerNull(std::uint16_t model);
    void ClearModelInfo(std::uint16_t model);

    void SetCamera(const CVector& position);
    void SetClock(std::uint32_t milliseconds) { clock_ = milliseconds; }
    void SetCutscene(std::uint8_t running) { cutscene_ = running; }
    void SetPlayerLightBlock(std::uint8_t value) { ped_[host_contract::kPedLightBlock] = value; }
    CPed* Player() { return reinterpret_cast<CPed*>(ped_.data()); }
    RwTexture* ShadowTexture() const { return shadowTexture_; }
    void SetShadowTexture(RwTexture* texture) { shadowTexture_ = texture; }

    // True when the address lies inside the pickup table.
    bool InPickupTable(const void* address) const;

private:
    struct ModelInfoRecord {
        alignas(8) unsigned char bytes[0x40];
    };
    struct Box {
        float values[6];
    };

    unsigned char* pickupMapping_ = nullptr;
    std::size_t pickupMappingSize_ = 0;
    CPickup* pickups_ = nullptr;
    alignas(16) std::array<unsigned char, 0x900> camera_{};
    alignas(16) std::array<unsigned char, 0x50> ped_{};
    std::array<CBaseModelInfo*, kModelCount> modelTable_{};
    std::array<ModelInfoRecord, kModelCount> modelInfos_{};
    std::array<Box, kModelCount> boxes_{};
    std::uint32_t clock_ = 0;
    std::uint8_t cutscene_ = 0;
    unsigned char textureStandIn_ = 0;
    RwTexture* shadowTexture_ = reinterpret_cast<RwTexture*>(&textureStandIn_);
};

// True when the address lies inside `world`'s own records or its pickup table.
template <typename World>
bool Holds(const World& world, const void* address) {
    const auto* begin = reinterpret_cast<const unsigned char*>(&world);
    const auto* at = static_cast<const unsigned char*>(address);
    return (at >= begin && at < begin + sizeof world) || world.InPickupTable(address);
}

// An object record, zeroed, with its model and the position of its simple transform.
void WriteObject(std::uintptr_t object, std::uint16_t model, const CVector& position);
void WriteHeading(std::uintptr_t object, float heading);
void WriteObjectState(std::uintptr_t object, std::int32_t value);
// Lays the matrix out in its record as the host's (rows 16 bytes apart) and points the
// object at it.
void WriteMatrix(std::uintptr_t object, std::uintptr_t record, const HostMatrix& matrix);
