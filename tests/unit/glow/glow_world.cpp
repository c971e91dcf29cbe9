#include "glow_world.h"

#include "host/host_globals.h"
#include "host/host_records.h"

#include <cstring>
#include <stdexcept>

namespace {

template <typename T>
void Store(std::uintptr_t address, const T& value) {
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
}

}  // namespace

void GlowWorld::Install() {
    TheCamera = reinterpret_cast<CCamera*>(camera_.data());
    m_snTimeInMilliseconds = &clock_;
    gpShadowExplosionTex = &shadowTexture_;
    ms_running = &cutscene_;
    aPickups = pickups_.data();
    ms_modelInfoPtrs = modelTable_.data();
}

std::uintptr_t GlowWorld::PlaceObject(std::size_t arenaOffset, std::uint16_t model,
                                      const CVector& position) {
    if (arenaOffset % 16 != 0 || arenaOffset + kObjectSize > arena_.size()) {
        throw std::out_of_range("object outside the arena");
    }
    const std::uintptr_t object = reinterpret_cast<std::uintptr_t>(arena_.data() + arenaOffset);
    std::memset(reinterpret_cast<void*>(object), 0, kObjectSize);
    Store(object + host_layout::kObjectTransform, position);
    Store(object + host_layout::kObjectModelId, model);
    return object;
}

std::uintptr_t GlowWorld::GiveMatrix(std::uintptr_t object, const HostMatrix& matrix,
                                     int matrixIndex) {
    MatrixRecord& record = matrices_.at(static_cast<std::size_t>(matrixIndex));
    // The fourth word of each row is not read: fill it with NaN so that a read shows.
    std::memset(record.bytes, 0xFF, sizeof record.bytes);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(record.bytes);
    Store(address + host_layout::kMatrixRow0, matrix.row0);
    Store(address + host_layout::kMatrixRow1, matrix.row1);
    Store(address + host_layout::kMatrixRow2, matrix.row2);
    Store(address + host_layout::kMatrixTranslation, matrix.translation);
    Store(object + host_layout::kObjectMatrix, address);
    return address;
}

void GlowWorld::SetLiveWord(std::uintptr_t object, std::int32_t value) {
    Store(object + host_layout::kObjectLiveWord, value);
}

void GlowWorld::SetTransformHeading(std::uintptr_t object, float heading) {
    Store(object + host_layout::kObjectTransform + sizeof(RwV3d), heading);
}

void GlowWorld::SetPickup(int slot, std::uintptr_t object, std::uint8_t glowByte,
                          std::uint8_t flags) {
    const std::uintptr_t record = reinterpret_cast<std::uintptr_t>(Pickup(slot));
    Store(record + host_layout::kPickupObject, object);
    Store(record + host_layout::kPickupGlowByte, glowByte);
    Store(record + host_layout::kPickupFlags, flags);
}

void GlowWorld::SetModelBox(std::uint16_t model, const CVector& boxMin, const CVector& boxMax) {
    Box& box = boxes_.at(model);
    std::memcpy(&box.values[0], &boxMin, sizeof boxMin);
    std::memcpy(&box.values[3], &boxMax, sizeof boxMax);
    ModelInfoRecord& info = modelInfos_.at(model);
    Store(reinterpret_cast<std::uintptr_t>(info.bytes) + host_layout::kModelInfoBoundingBox,
          reinterpret_cast<std::uintptr_t>(&box));
    modelTable_.at(model) = reinterpret_cast<CBaseModelInfo*>(info.bytes);
}

void GlowWorld::SetModelBoxPointerNull(std::uint16_t model) {
    ModelInfoRecord& info = modelInfos_.at(model);
    Store(reinterpret_cast<std::uintptr_t>(info.bytes) + host_layout::kModelInfoBoundingBox,
          std::uintptr_t{0});
    modelTable_.at(model) = reinterpret_cast<CBaseModelInfo*>(info.bytes);
}

void GlowWorld::ClearModelInfo(std::uint16_t model) {
    modelTable_.at(model) = nullptr;
}

void GlowWorld::SetCamera(const CVector& position) {
    Store(reinterpret_cast<std::uintptr_t>(camera_.data()) + host_layout::kCameraPosition,
          position);
}

bool GlowWorld::Contains(const void* address) const {
    const auto* begin = reinterpret_cast<const unsigned char*>(this);
    const auto* at = static_cast<const unsigned char*>(address);
    return at >= begin && at < begin + sizeof(*this);
}
