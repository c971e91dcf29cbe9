// The stand-in game's own records, laid out as the game lays them out. This is the
// host's side of the layout, written independently of the plug-in's accessors, so that
// a test reading these records through those accessors checks both.
#pragma once

#include "host/host_types.h"

#include <cstddef>
#include <cstdint>

namespace karvo {

struct Matrix {
    CVector row0;  // 0x00
    float row0Pad;
    CVector row1;  // 0x10
    float row1Pad;
    CVector row2;  // 0x20
    float row2Pad;
    CVector translation;  // 0x30
    float translationPad;
};
static_assert(offsetof(Matrix, row0) == 0x00);
static_assert(offsetof(Matrix, row1) == 0x10);
static_assert(offsetof(Matrix, row2) == 0x20);
static_assert(offsetof(Matrix, translation) == 0x30);
static_assert(sizeof(Matrix) == 0x40);

// A world object; the pickup table points at these. It ends with its last field, so
// that objects in a pool lie 0x1A8 bytes apart and their addresses' low 9 bits vary.
struct Object {
    std::uint8_t head[0x08];
    CSimpleTransform transform;  // 0x08: position, then heading
    Matrix* matrix;              // 0x18: null for an object without one
    std::uint8_t middle[0x32 - 0x20];
    std::uint16_t modelId;  // 0x32
    std::uint8_t body[0x1A4 - 0x34];
    std::int32_t state;  // 0x1A4: signed; the plug-in skips an object whose state is negative
};
static_assert(offsetof(Object, transform) == 0x08);
static_assert(offsetof(Object, matrix) == 0x18);
static_assert(offsetof(Object, modelId) == 0x32);
static_assert(offsetof(Object, state) == 0x1A4);
static_assert(sizeof(Object) == 0x1A8);

// One slot of the pickup table. The object pointer sits at an offset that is not
// 8-byte aligned, so it is kept as bytes and written through memcpy.
struct Pickup {
    std::uint8_t head[0x04];
    std::uint8_t objectBytes[8];  // 0x04: Object*
    std::uint8_t middle[0x20 - 0x0C];
    std::uint8_t glowByte;  // 0x20
    std::uint8_t flags;     // 0x21: bit 3 visible, bit 0 collected
    std::uint8_t tail[0x24 - 0x22];
};
static_assert(offsetof(Pickup, objectBytes) == 0x04);
static_assert(offsetof(Pickup, glowByte) == 0x20);
static_assert(offsetof(Pickup, flags) == 0x21);
static_assert(sizeof(Pickup) == 36 && alignof(Pickup) == 1);

struct BoundingBox {
    CVector min;  // 0x00
    CVector max;  // 0x0C
};
static_assert(offsetof(BoundingBox, max) == 0x0C);
static_assert(sizeof(BoundingBox) == 24);

struct ModelInfo {
    std::uint8_t head[0x30];
    BoundingBox* boundingBox;  // 0x30: null for a model without one
    std::uint8_t tail[0x08];
};
static_assert(offsetof(ModelInfo, boundingBox) == 0x30);
static_assert(sizeof(ModelInfo) == 0x40);

struct Camera {
    std::uint8_t head[0x8E4];
    CVector position;  // 0x8E4
    std::uint8_t tail[0x900 - 0x8F0];
};
static_assert(offsetof(Camera, position) == 0x8E4);

struct Ped {
    std::uint8_t head[0x4B];
    std::uint8_t lightBlock;  // 0x4B: non-zero, and the game adds no pickup light
    std::uint8_t tail[0x100 - 0x4C];
};
static_assert(offsetof(Ped, lightBlock) == 0x4B);

}  // namespace karvo
