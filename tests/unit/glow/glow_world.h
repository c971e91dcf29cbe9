// A small host world in memory: the pickup table, objects, matrices, camera, player and
// model data, with the host-address globals pointing into it.
#pragma once

#include "host/host_symbols.h"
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

class GlowWorld {
public:
    // Objects live in an arena aligned to 4096 bytes, so an object's offset in it is also
    // the low 12 bits of its address: tests choose the pulse and blink phases that way.
    static constexpr std::size_t kArenaSize = 0x80000;
    static constexpr std::size_t kObjectSize = 0x200;
    static constexpr int kModelCount = 3000;

    // Points every host-address global at this world; everything starts zeroed.
    void Install();

    // An object with the given model, its position in the simple transform, no matrix.
    std::uintptr_t PlaceObject(std::size_t arenaOffset, std::uint16_t model,
                               const CVector& position);
    // Gives the object a matrix laid out as the host's (rows 16 bytes apart); returns
    // the matrix address.
    std::uintptr_t GiveMatrix(std::uintptr_t object, const HostMatrix& matrix, int matrixIndex = 0);
    void SetLiveWord(std::uintptr_t object, std::int32_t value);
    void SetTransformHeading(std::uintptr_t object, float heading);

    // Writes the object pointer (at the record's unaligned 0x04), glow byte and flags.
    void SetPickup(int slot, std::uintptr_t object, std::uint8_t glowByte = 1,
                   std::uint8_t flags = 0x08);
    CPickup* Pickup(int slot) { return &pickups_[static_cast<std::size_t>(slot)]; }

    // A model-info record with a bounding box, and the table entry for it.
    void SetModelBox(std::uint16_t model, const CVector& boxMin, const CVector& boxMax);
    void SetModelBoxPointerNull(std::uint16_t model);
    void ClearModelInfo(std::uint16_t model);

    void SetCamera(const CVector& position);
    void SetClock(std::uint32_t milliseconds) { clock_ = milliseconds; }
    void SetCutscene(std::uint8_t running) { cutscene_ = running; }
    void SetPlayerLightBlock(std::uint8_t value) { ped_[0x4B] = value; }
    CPed* Player() { return reinterpret_cast<CPed*>(ped_.data()); }
    RwTexture* ShadowTexture() const { return shadowTexture_; }
    void SetShadowTexture(RwTexture* texture) { shadowTexture_ = texture; }

    // True when the address lies inside one of the world's host records.
    bool Contains(const void* address) const;

private:
    struct ModelInfoRecord {
        alignas(8) unsigned char bytes[0x40];
    };
    struct MatrixRecord {
        alignas(16) unsigned char bytes[0x40];
    };
    struct Box {
        float values[6];
    };

    alignas(4096) std::array<unsigned char, kArenaSize> arena_{};
    std::array<CPickup, host_symbols::kPickupCount> pickups_{};
    std::array<MatrixRecord, 8> matrices_{};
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
