// The stand-in game's world and the control interface over it.
#include "host_exports.h"

#include "call_log.h"
#include "fixed_locations.h"
#include "karvo_world.h"
#include "world_state.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace karvo {
namespace {

// One plain aggregate, so that ResetWorld can clear it with a single memset. The arrays run in
// parallel: object i uses matrices[i] and model info i uses boxes[i]. objectCount and
// modelInfoCount are each the number of slots taken and the index of the next one.
struct World {
    alignas(4096) Object objects[kMaxObjects];
    Matrix matrices[kMaxObjects];  // object i's matrix, when it has one
    int objectCount;
    ModelInfo* modelInfoPtrs[kModelIdCount];
    ModelInfo modelInfos[kMaxModelInfos];
    BoundingBox boxes[kMaxModelInfos];  // model info i's box, when it has one
    int modelInfoCount;
    Ped playerPed;
    bool playerPedPresent;
};

World world;

// The table stands at the end of a mapping of its own, right before an inaccessible page,
// so that a read past its last slot faults.
Pickup* MapPickupTable() {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t tableSize = sizeof(Pickup) * kPickupCount;
    // Rounds up to whole pages. With 4096-byte pages, a table of 5000 bytes takes 2 pages, so the
    // guard page starts at offset 8192 and the table at 3192.
    const std::size_t tablePages = (tableSize + page - 1) / page;
    void* mapping = mmap(nullptr, (tablePages + 1) * page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        std::abort();
    }
    unsigned char* guard = static_cast<unsigned char*>(mapping) + tablePages * page;
    if (mprotect(guard, page, PROT_NONE) != 0) {
        std::abort();
    }
    // The table is pushed against the guard page, so any slack lies before slot 0. The result is
    // still aligned for Pickup, because the guard is page-aligned and the table's size is a
    // multiple of sizeof(Pickup).
    return reinterpret_cast<Pickup*>(guard - tableSize);
}

// Must stay defined above worldReady: initialisers in one source file run in order, and
// worldReady's call of ResetWorld already writes to this table.
Pickup* const pickups = MapPickupTable();

// Stands for the game's explosion shadow texture; only its address is ever handed out.
alignas(16) std::uint8_t explosionTexture[0x58];

// Letting go of a location only publishes 0 for it. The table and its contents stay, so holding it
// again brings back the same address.
void HoldFixedLocation(FixedLocation location, bool held) {
    if (location == FixedLocation::kPickups) {
        SetPickupsLocation(held ? reinterpret_cast<std::uint64_t>(pickups) : 0);
    } else {
        SetModelInfoPtrsLocation(held ? reinterpret_cast<std::uint64_t>(world.modelInfoPtrs) : 0);
    }
}

bool IsSlot(int slot) {
    return slot >= 0 && slot < kPickupCount;
}

// The object must be an element of world.objects, as the subtraction has no meaning for other
// pointers.
int PoolIndex(const Object* object) {
    return static_cast<int>(object - world.objects);
}

void WriteObject(Object& object, const ObjectSpec& description) {
    // Clears whatever the slot held before, the matrix pointer included, so an object described
    // without a matrix ends with a null one even if it had one earlier.
    std::memset(&object, 0, sizeof object);
    object.transform.m_vPosn =
        RwV3d{description.position.x, description.position.y, description.position.z};
    object.transform.m_fHeading = description.heading;
    object.modelId = description.modelId;
    object.state = description.objectState;
    if (description.hasMatrix) {
        Matrix& matrix = world.matrices[PoolIndex(&object)];
        matrix = Matrix{};
        matrix.row0 = description.matrix.row0;
        matrix.row1 = description.matrix.row1;
        matrix.row2 = description.matrix.row2;
        matrix.translation = description.matrix.translation;
        object.matrix = &matrix;
    }
}

// Fills the world when the library loads, before anyone can call in.
[[maybe_unused]] const bool worldReady = (ResetWorld(), true);

}  // namespace

// Removing the ped only hides it here. Its data stays in the world, and PlayerPed still gives its
// address.
CPed* CurrentPlayerPed() {
    return world.playerPedPresent ? reinterpret_cast<CPed*>(&world.playerPed) : nullptr;
}

// Pointers handed out earlier keep their addresses but now see zeroed storage, which the next
// AddObject and SetModel calls fill again from index 0.
void ResetWorld() {
    std::memset(static_cast<void*>(&world), 0, sizeof world);
    std::memset(static_cast<void*>(pickups), 0, sizeof(Pickup) * kPickupCount);
    world.playerPedPresent = true;
    HoldFixedLocation(FixedLocation::kPickups, true);
    HoldFixedLocation(FixedLocation::kModelInfoPtrs, true);
    // The camera, clock, cutscene flag and shadow texture are globals outside the World struct, so
    // the memset above does not reach them and each is set back by itself.
    TheCamera = Camera{};
    CTimer::m_snTimeInMilliseconds = 0;
    CCutsceneMgr::ms_running = 0;
    gpShadowExplosionTex = DefaultShadowTexture();
    ResetCallLog();
}

// Slots are taken in order and given back only by ResetWorld. Once kMaxObjects are in use, the
// result is null and nothing changes.
Object* AddObject(const ObjectSpec& description) {
    if (world.objectCount == kMaxObjects) {
        return nullptr;
    }
    Object* object = &world.objects[world.objectCount++];
    WriteObject(*object, description);
    return object;
}

// Replaces the whole object rather than merging: what the new description leaves out is zero
// afterwards. The object must come from AddObject, since its index selects its matrix.
void SetObject(Object* object, const ObjectSpec& description) {
    WriteObject(*object, description);
}

int ObjectCount() {
    return world.objectCount;
}

bool SetPickup(int slot, const PickupSpec& description) {
    if (!IsSlot(slot)) {
        return false;
    }
    Pickup& pickup = pickups[slot];
    std::memset(&pickup, 0, sizeof pickup);
    // The object goes in as raw bytes, and PickupObject copies them out again into a pointer.
    std::memcpy(pickup.objectBytes, &description.object, sizeof description.object);
    pickup.glowByte = description.glowByte;
    pickup.flags = description.flags;
    return true;
}

Pickup* PickupSlot(int slot) {
    return IsSlot(slot) ? &pickups[slot] : nullptr;
}

// Null has two meanings here: the slot is out of range, or it holds no object, as after
// ResetWorld.
const Object* PickupObject(int slot) {
    if (!IsSlot(slot)) {
        return nullptr;
    }
    const Object* object = nullptr;
    std::memcpy(&object, pickups[slot].objectBytes, sizeof object);
    return object;
}

ModelInfo* SetModel(std::uint16_t modelId, const ModelSpec& description) {
    ModelInfo* info = world.modelInfoPtrs[modelId];
    if (info == nullptr) {
        // Checked only for an id without an info, so known models can still be changed when all
        // infos are taken. An id that ClearModel emptied counts as new and takes a fresh info.
        if (world.modelInfoCount == kMaxModelInfos) {
            return nullptr;
        }
        info = &world.modelInfos[world.modelInfoCount++];
        world.modelInfoPtrs[modelId] = info;
    }
    // The box sits at the same index as its info. It is written even when hasBox is false; the
    // pointer set below decides whether the model has one.
    BoundingBox& box = world.boxes[info - world.modelInfos];
    box = BoundingBox{description.boxMin, description.boxMax};
    info->boundingBox = description.hasBox ? &box : nullptr;
    return info;
}

void ClearModel(std::uint16_t modelId) {
    world.modelInfoPtrs[modelId] = nullptr;
}

ModelInfo* Model(std::uint16_t modelId) {
    return world.modelInfoPtrs[modelId];
}

void SetCameraPosition(CVector position) {
    TheCamera.position = position;
}

void SetClock(std::uint32_t milliseconds) {
    CTimer::m_snTimeInMilliseconds = milliseconds;
}

std::uint32_t Clock() {
    return CTimer::m_snTimeInMilliseconds;
}

void SetCutsceneRunning(std::uint8_t running) {
    CCutsceneMgr::ms_running = running;
}

void SetShadowTexture(RwTexture* texture) {
    gpShadowExplosionTex = texture;
}

RwTexture* DefaultShadowTexture() {
    return reinterpret_cast<RwTexture*>(explosionTexture);
}

void SetPlayerLightBlock(std::uint8_t value) {
    world.playerPed.lightBlock = value;
}

void SetPlayerPedPresent(bool present) {
    world.playerPedPresent = present;
}

const Ped* PlayerPed() {
    return &world.playerPed;
}

void SetFixedLocationHeld(FixedLocation location, bool held) {
    HoldFixedLocation(location, held);
}

CPickup* PickupTable() {
    return reinterpret_cast<CPickup*>(pickups);
}

CBaseModelInfo** ModelInfoTable() {
    return reinterpret_cast<CBaseModelInfo**>(world.modelInfoPtrs);
}

}  // namespace karvo
