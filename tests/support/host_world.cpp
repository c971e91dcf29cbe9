#include "host_world.h"

#include "host/host_globals.h"
#include "host/host_records.h"

#include <cstring>

namespace {

template <typename T>
void Store(std::uintptr_t address, const T& value) {
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
}

std::uintptr_t Address(const void* record) {
    return reinterpret_cast<std::uintptr_t>(record);
}

}  // namespace

void HostWorld::Install() {
    TheCamera = reinterpret_cast<CCamera*>(camera_.data());
    m_snTimeInMilliseconds = &clock_;
    gpShadowExplosionTex = &shadowTexture_;
    ms_running = &cutscene_;
    aPickups = pickups_.data();
    ms_modelInfoPtrs = modelTable_.data();
}

void HostWorld::SetPickup(int slot, std::uintptr_t object, std::uint8_t glowByte,
                          std::uint8_t flags) {
    const std::uintptr_t record = Address(Pickup(slot));
    Store(record + host_layout::kPickupObject, object);
    Store(record + host_layout::kPickupGlowByte, glowByte);
    Store(record + host_layout::kPickupFlags, flags);
}

void HostWorld::SetModelBox(std::uint16_t model, const CVector& boxMin, const CVector& boxMax) {
    Box& box = boxes_.at(model);
    std::memcpy(&box.values[0], &boxMin, sizeof boxMin);
    std::memcpy(&box.values[3], &boxMax, sizeof boxMax);
    ModelInfoRecord& info = modelInfos_.at(model);
    Store(Address(info.bytes) + host_layout::kModelInfoBoundingBox, Address(&box));
    modelTable_.at(model) = reinterpret_cast<CBaseModelInfo*>(info.bytes);
}

void HostWorld::SetModelBoxPointerNull(std::uint16_t model) {
    ModelInfoRecord& info = modelInfos_.at(model);
    Store(Address(info.bytes) + host_layout::kModelInfoBoundingBox, std::uintptr_t{0});
    modelTable_.at(model) = reinterpret_cast<CBaseModelInfo*>(info.bytes);
}

void HostWorld::ClearModelInfo(std::uint16_t model) {
    modelTable_.at(model) = nullptr;
}

void HostWorld::SetCamera(const CVector& position) {
    Store(Address(camera_.data()) + host_layout::kCameraPosition, position);
}

void WriteObject(std::uintptr_t object, std::uint16_t model, const CVector& position) {
    std::memset(reinterpret_cast<void*>(object), 0, HostWorld::kObjectSize);
    Store(object + host_layout::kObjectTransform, position);
    Store(object + host_layout::kObjectModelId, model);
}

void WriteHeading(std::uintptr_t object, float heading) {
    Store(object + host_layout::kObjectTransform + sizeof(RwV3d), heading);
}

void WriteLiveWord(std::uintptr_t object, std::int32_t value) {
    Store(object + host_layout::kObjectState, value);
}

void WriteMatrix(std::uintptr_t object, std::uintptr_t record, const HostMatrix& matrix) {
    Store(record + host_layout::kMatrixRow0, matrix.row0);
    Store(record + host_layout::kMatrixRow1, matrix.row1);
    Store(record + host_layout::kMatrixRow2, matrix.row2);
    Store(record + host_layout::kMatrixTranslation, matrix.translation);
    Store(object + host_layout::kObjectMatrix, record);
}
