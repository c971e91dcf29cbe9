// The addresses Orvalis binds in the game, and accessors for the game's records. Not
// included by orvalis/orvalis.h: include it where you read the game's records. Stable within
// a major version.
#pragma once

#include <orvalis/abi_guard.h>
#include <orvalis/export.h>
#include <orvalis/host_records.h>

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// What Orvalis's OnModLoad bound in the game; null before it, and where the game lacks it.
// Read them, never write them. TheCamera and gpShadowExplosionTex are not declared here: the
// game exports objects of the same names, and a plug-in's reference could bind to the
// game's object in a process that loads the game globally. orvalis::Camera() and
// orvalis::ShadowExplosionTexture() below reach Orvalis's own.
ORVALIS_EXPORT extern std::uintptr_t pKARVO;                  // load address of the game's library
ORVALIS_EXPORT extern void* hKARVO;                           // its dynamic-linker handle
ORVALIS_EXPORT extern std::uint32_t* m_snTimeInMilliseconds;  // the game clock, milliseconds
ORVALIS_EXPORT extern std::uint8_t* ms_running;               // non-zero while a cutscene runs
ORVALIS_EXPORT extern CPickup* aPickups;                      // the 620 pickup slots
ORVALIS_EXPORT extern CBaseModelInfo** ms_modelInfoPtrs;      // model-info records by model id

ORVALIS_EXPORT extern RegisterCoronaFn* RegisterCorona;
ORVALIS_EXPORT extern StoreStaticShadowFn* StoreStaticShadow;
ORVALIS_EXPORT extern AddLightFn* AddLight;
ORVALIS_EXPORT extern FindPlayerPedFn* FindPlayerPed;
ORVALIS_EXPORT extern TransformPointFn* TransformPoint;

// Runs the game's own per-frame update once Orvalis's hook is in place; null until then.
ORVALIS_EXPORT extern GameProcessFn* ProcessGame;

namespace orvalis {

// The address of the pickup's object; 0 for an empty slot.
inline std::uintptr_t PickupObject(const CPickup* pickup) {
    return LoadHostField<std::uintptr_t>(pickup, host_offsets::kPickupObject);
}

inline std::uint8_t PickupFlags(const CPickup* pickup) {
    return LoadHostField<std::uint8_t>(pickup, host_offsets::kPickupFlags);
}

// The pickup's place in the game's table (0 to 619), or -1 for a record outside it or
// before Orvalis has bound the table.
inline int PickupSlot(const CPickup* pickup) {
    const auto table = reinterpret_cast<std::uintptr_t>(aPickups);
    const auto address = reinterpret_cast<std::uintptr_t>(pickup);
    if (table == 0 || address < table ||
        address - table >= host_offsets::kPickupSize * host_offsets::kPickupCount ||
        (address - table) % host_offsets::kPickupSize != 0) {
        return -1;
    }
    return static_cast<int>((address - table) / host_offsets::kPickupSize);
}

// The model id of the pickup's object, or -1 when the slot has no object.
inline int PickupModel(const CPickup* pickup) {
    const std::uintptr_t object = PickupObject(pickup);
    if (object == 0) {
        return -1;
    }
    return LoadHostField<std::uint16_t>(reinterpret_cast<const void*>(object),
                                        host_offsets::kObjectModelId);
}

// Where the pickup stands: the address of the position inside the game's object (its
// matrix's translation, or its simple transform's position without a matrix); null when the
// slot has no object. The game keeps it there, so it is read afresh each time.
inline const CVector* PickupPosition(const CPickup* pickup) {
    const std::uintptr_t object = PickupObject(pickup);
    if (object == 0) {
        return nullptr;
    }
    const auto matrix = LoadHostField<std::uintptr_t>(reinterpret_cast<const void*>(object),
                                                      host_offsets::kObjectMatrix);
    return matrix != 0 ? reinterpret_cast<const CVector*>(matrix + host_offsets::kMatrixTranslation)
                       : reinterpret_cast<const CVector*>(object + host_offsets::kObjectTransform);
}

// Orvalis's own exported global of that name, looked up in Orvalis's handle so that it can
// never be the game's symbol; null when Orvalis is not loaded. Look it up once (in your
// OnModLoad, after Orvalis's), not every frame: it asks the dynamic linker.
inline void* OrvalisGlobal(const char* name) {
    void* orvalis = dlopen("libOrvalis64.so", RTLD_NOW | RTLD_NOLOAD);
    if (orvalis == nullptr) {
        return nullptr;
    }
    void* address = dlsym(orvalis, name);
    dlclose(orvalis);  // drops the reference RTLD_NOLOAD took; Orvalis stays loaded
    return address;
}

// The game's camera as Orvalis bound it; null before Orvalis's OnModLoad or without Orvalis.
inline CCamera* Camera() {
    auto* bound = static_cast<CCamera**>(OrvalisGlobal("TheCamera"));
    return bound != nullptr ? *bound : nullptr;
}

// The game's variable that holds the shadow texture, as Orvalis bound it; null likewise.
inline RwTexture** ShadowExplosionTexture() {
    auto* bound = static_cast<RwTexture***>(OrvalisGlobal("gpShadowExplosionTex"));
    return bound != nullptr ? *bound : nullptr;
}

inline CVector CameraPosition(const CCamera* camera) {
    return LoadHostField<CVector>(camera, host_offsets::kCameraPosition);
}

}  // namespace orvalis
