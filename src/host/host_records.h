// Fields of the host's records that the glow reads. Every offset stands here, or in the public
// host header for the fields a plug-in reads too; every read goes through memcpy, since host
// records promise no alignment.
#pragma once

#include "host/host_types.h"

#include <cstdint>
#include <cstring>

namespace host_layout {
// The fields a plug-in may read too stand in the public host header.
using orvalis::host_offsets::kPickupFlags;
using orvalis::host_offsets::kPickupGlowByte;
using orvalis::host_offsets::kPickupObject;

using orvalis::host_offsets::kObjectMatrix;
using orvalis::host_offsets::kObjectModelId;
using orvalis::host_offsets::kObjectState;
using orvalis::host_offsets::kObjectTransform;

inline constexpr std::size_t kMatrixRow0 = 0x00;
inline constexpr std::size_t kMatrixRow1 = 0x10;
inline constexpr std::size_t kMatrixRow2 = 0x20;
using orvalis::host_offsets::kMatrixTranslation;

using orvalis::host_offsets::kCameraPosition;
inline constexpr std::size_t kPedLightBlock = 0x4B;    // non-zero: no light
inline constexpr std::size_t kModelInfoEntrySize = 8;  // the table holds one pointer per id
inline constexpr std::size_t kModelInfoBoundingBox = 0x30;
inline constexpr std::size_t kBoxMin = 0x00;
inline constexpr std::size_t kBoxMax = 0x0C;

using orvalis::host_offsets::kPickupSize;
}  // namespace host_layout

static_assert(sizeof(CPickup) == host_layout::kPickupSize);

namespace host {

template <typename T>
inline T Load(const void* base, std::size_t offset) {
    return orvalis::LoadHostField<T>(base, offset);
}

// Component by component: a whole-vector copy would go through the stack.
inline CVector LoadVector(const void* base, std::size_t offset) {
    return {Load<float>(base, offset), Load<float>(base, offset + sizeof(float)),
            Load<float>(base, offset + 2 * sizeof(float))};
}

inline std::uintptr_t PickupObject(const CPickup* pickup) {
    return Load<std::uintptr_t>(pickup, host_layout::kPickupObject);
}
inline std::uint8_t PickupGlowByte(const CPickup* pickup) {
    return Load<std::uint8_t>(pickup, host_layout::kPickupGlowByte);
}
inline std::uint8_t PickupFlags(const CPickup* pickup) {
    return Load<std::uint8_t>(pickup, host_layout::kPickupFlags);
}

inline const void* AsPointer(std::uintptr_t address) {
    return reinterpret_cast<const void*>(address);
}

inline std::uintptr_t ObjectMatrix(std::uintptr_t object) {
    return Load<std::uintptr_t>(AsPointer(object), host_layout::kObjectMatrix);
}
inline std::uint16_t ObjectModelId(std::uintptr_t object) {
    return Load<std::uint16_t>(AsPointer(object), host_layout::kObjectModelId);
}
inline std::int32_t ObjectState(std::uintptr_t object) {
    return Load<std::int32_t>(AsPointer(object), host_layout::kObjectState);
}
inline const CSimpleTransform* ObjectTransform(std::uintptr_t object) {
    return reinterpret_cast<const CSimpleTransform*>(object + host_layout::kObjectTransform);
}

// Where the object's position lives inside the host's records: the host is handed
// this address, not a copy.
inline CVector* ObjectPositionAddress(std::uintptr_t object) {
    const std::uintptr_t matrix = ObjectMatrix(object);
    return matrix != 0 ? reinterpret_cast<CVector*>(matrix + host_layout::kMatrixTranslation)
                       : reinterpret_cast<CVector*>(object + host_layout::kObjectTransform);
}

inline CVector MatrixRow(std::uintptr_t matrix, std::size_t rowOffset) {
    return LoadVector(AsPointer(matrix), rowOffset);
}

inline CVector CameraPosition(const CCamera* camera) {
    return LoadVector(camera, host_layout::kCameraPosition);
}
inline std::uint8_t PedLightBlock(const CPed* ped) {
    return Load<std::uint8_t>(ped, host_layout::kPedLightBlock);
}

// The host's table is indexed without a bound: it holds an entry for every model id.
inline const CBaseModelInfo* ModelInfoEntry(CBaseModelInfo* const* table, std::uint16_t model) {
    return Load<const CBaseModelInfo*>(
        table, static_cast<std::size_t>(model) * host_layout::kModelInfoEntrySize);
}

inline std::uintptr_t ModelBoundingBox(const CBaseModelInfo* modelInfo) {
    return Load<std::uintptr_t>(modelInfo, host_layout::kModelInfoBoundingBox);
}
inline CVector BoxMin(std::uintptr_t box) {
    return LoadVector(AsPointer(box), host_layout::kBoxMin);
}
inline CVector BoxMax(std::uintptr_t box) {
    return LoadVector(AsPointer(box), host_layout::kBoxMax);
}

}  // namespace host
