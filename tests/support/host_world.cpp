/*
 * Keeps the host's records as raw bytes that tests fill by offset. The constructor maps the pickup
 * table, Install points the globals at this object's members, and the setters write to those same
 * members, so later changes are seen without another Install. The object must outlive any code
 * that reads the globals. Object and matrix records belong to the caller and are passed by
 * address.
 */
#include "host_world.h"

#include "host/host_globals.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

using namespace host_contract;

// 620 records of 36 bytes make 22320 bytes.
constexpr std::size_t kPickupTableSize = kPickupCount * kPickupSize;

// Copies bytes because a field may be unaligned, such as the pointer at offset 4 of a pickup. The
// type of the value decides how many bytes are written, so it must match the field.
template <typename T>
void Store(std::uintptr_t address, const T& value) {
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
}

std::uintptr_t Address(const void* record) {
    return reinterpret_cast<std::uintptr_t>(record);
}

}  // namespace

HostWorld::HostWorld() {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages the table takes 6, and the guard page makes
    // 7.
    const std::size_t tablePages = (kPickupTableSize + page - 1) / page;
    pickupMappingSize_ = (tablePages + 1) * page;
    void* mapping = mmap(nullptr, pickupMappingSize_, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        throw std::bad_alloc();
    }
    pickupMapping_ = static_cast<unsigned char*>(mapping);
    unsigned char* guard = pickupMapping_ + tablePages * page;
    // The destructor does not run when a constructor throws, so the mapping is released here.
    if (mprotect(guard, page, PROT_NONE) != 0) {
        munmap(mapping, pickupMappingSize_);
        throw std::bad_alloc();
    }
    // Pushes the table against the guard page. With 4096-byte pages it starts 2256 bytes into the
    // mapping; that gap stays readable, so a read just below slot 0 does not fault.
    pickups_ = reinterpret_cast<CPickup*>(guard - kPickupTableSize);
}

HostWorld::~HostWorld() {
    munmap(pickupMapping_, pickupMappingSize_);
}

void HostWorld::Install() {
    TheCamera = reinterpret_cast<CCamera*>(camera_.data());
    m_snTimeInMilliseconds = &clock_;
    gpShadowExplosionTex = &shadowTexture_;
    ms_running = &cutscene_;
    aPickups = pickups_;
    ms_modelInfoPtrs = modelTable_.data();
}

CPickup* HostWorld::Pickup(int slot) {
    if (slot < 0 || slot >= kPickupCount) {
        throw std::out_of_range("no such pickup slot");
    }
    return pickups_ + slot;
}

void HostWorld::ClearPickups() {
    std::memset(static_cast<void*>(pickups_), 0, kPickupTableSize);
}

// The end is exclusive: neither the gap before the table nor the guard page counts as inside.
bool HostWorld::InPickupTable(const void* address) const {
    const auto* begin = reinterpret_cast<const unsigned char*>(pickups_);
    const auto* at = static_cast<const unsigned char*>(address);
    return at >= begin && at < begin + kPickupTableSize;
}

void HostWorld::SetPickup(int slot, std::uintptr_t object, std::uint8_t glowByte,
                          std::uint8_t flags) {
    // Pickup throws for a slot such as -1 or 620 before anything is written. Other bytes of the
    // record keep their values.
    const std::uintptr_t record = Address(Pickup(slot));
    Store(record + kPickupObject, object);
    Store(record + kPickupGlowByte, glowByte);
    Store(record + kPickupFlags, flags);
}

void HostWorld::SetModelBox(std::uint16_t model, const CVector& boxMin, const CVector& boxMax) {
    // at() throws for a model of 3000 or more, before the unchecked table write below.
    Box& box = boxes_.at(model);
    std::memcpy(reinterpret_cast<unsigned char*>(box.values) + kBoxMin, &boxMin, sizeof boxMin);
    std::memcpy(reinterpret_cast<unsigned char*>(box.values) + kBoxMax, &boxMax, sizeof boxMax);
    ModelInfoRecord& info = modelInfos_.at(model);
    // Links the chain from the end: the info record points to the box, then the table entry, 8
    // bytes per model, points to the info record.
    Store(Address(info.bytes) + kModelInfoBoundingBox, Address(&box));
    Store(Address(modelTable_.data()) + model * kModelInfoEntrySize, Address(info.bytes));
}

// The table entry stays valid and only the box pointer is null; ClearModelInfo makes the entry
// itself null.
void HostWorld::SetModelBoxPointerNull(std::uint16_t model) {
    ModelInfoRecord& info = modelInfos_.at(model);
    Store(Address(info.bytes) + kModelInfoBoundingBox, std::uintptr_t{0});
    Store(Address(modelTable_.data()) + model * kModelInfoEntrySize, Address(info.bytes));
}

void HostWorld::ClearModelInfo(std::uint16_t model) {
    modelTable_.at(model) = nullptr;
}

void HostWorld::SetCamera(const CVector& position) {
    Store(Address(camera_.data()) + kCameraPosition, position);
}

// Clears all 0x200 bytes first, so call it before the other writers or their heading, state and
// matrix pointer are lost.
void WriteObject(std::uintptr_t object, std::uint16_t model, const CVector& position) {
    std::memset(reinterpret_cast<void*>(object), 0, HostWorld::kObjectSize);
    Store(object + kObjectTransform, position);
    Store(object + kObjectModelId, model);
}

void WriteHeading(std::uintptr_t object, float heading) {
    Store(object + kObjectTransform + sizeof(RwV3d), heading);
}

void WriteObjectState(std::uintptr_t object, std::int32_t value) {
    Store(object + kObjectState, value);
}

// Only the vectors are written; bytes between the rows stay as they were. The object keeps the
// record's address, so the record must outlive its use.
void WriteMatrix(std::uintptr_t object, std::uintptr_t record, const HostMatrix& matrix) {
    Store(record + kMatrixRow0, matrix.row0);
    Store(record + kMatrixRow1, matrix.row1);
    Store(record + kMatrixRow2, matrix.row2);
    Store(record + kMatrixTranslation, matrix.translation);
    Store(object + kObjectMatrix, record);
}
