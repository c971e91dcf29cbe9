// A small host world in memory: the shared host records, and objects in an arena with up
// to eight matrices.
#pragma once

#include "host_world.h"

#include <array>
#include <cstddef>
#include <cstdint>

class GlowWorld : public HostWorld {
public:
    // Objects live in an arena aligned to 4096 bytes, so an object's offset in it is also
    // the low 12 bits of its address: tests choose the pulse and blink phases that way.
    static constexpr std::size_t kArenaSize = 0x80000;

    // An object with the given model, its position in the simple transform, no matrix.
    std::uintptr_t PlaceObject(std::size_t arenaOffset, std::uint16_t model,
                               const CVector& position);
    // Gives the object a matrix laid out as the host's (rows 16 bytes apart); returns
    // the matrix address.
    std::uintptr_t GiveMatrix(std::uintptr_t object, const HostMatrix& matrix, int matrixIndex = 0);
    void SetObjectState(std::uintptr_t object, std::int32_t value) {
        WriteObjectState(object, value);
    }
    void SetTransformHeading(std::uintptr_t object, float heading) {
        WriteHeading(object, heading);
    }

    // True when the address lies inside one of the world's host records.
    bool Contains(const void* address) const { return Holds(*this, address); }

private:
    struct MatrixRecord {
        alignas(16) unsigned char bytes[0x40];
    };

    alignas(4096) std::array<unsigned char, kArenaSize> arena_{};
    std::array<MatrixRecord, 8> matrices_{};
};
