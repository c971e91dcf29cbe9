// Control interface of the stand-in game, for tests and the simulator: build a world,
// set the game's variables, run frames and read what the game was asked to do.
// The world is ready when the library has loaded; ResetWorld brings it back to that state.
#pragma once

#include "karvo_api.h"
#include "karvo_calls.h"
#include "karvo_records.h"

#include "host/host_types.h"

#include <cstdint>
#include <vector>

namespace karvo {

inline constexpr int kPickupCount = 620;  // slots 0 ... 619 of the game's pickup table
inline constexpr int kMaxObjects = 1024;
inline constexpr int kMaxModelInfos = 1024;
inline constexpr int kModelIdCount = 65536;  // the model-info table covers every id

struct MatrixSpec {
    CVector row0{1.0f, 0.0f, 0.0f};
    CVector row1{0.0f, 1.0f, 0.0f};
    CVector row2{0.0f, 0.0f, 1.0f};
    CVector translation{};
};

struct ObjectSpec {
    CVector position{};  // the simple transform's position
    float heading = 0.0f;
    std::uint16_t modelId = 0;
    std::int32_t objectState = 0;
    bool hasMatrix = false;
    MatrixSpec matrix{};  // used when hasMatrix is set
};

struct PickupSpec {
    const Object* object = nullptr;
    std::uint8_t glowByte = 1;
    std::uint8_t flags = 0x08;  // visible, not collected
};

struct ModelSpec {
    bool hasBox = true;  // false: the model info's bounding-box pointer is null
    CVector boxMin{};
    CVector boxMax{};
};

enum class FixedLocation { kPickups, kModelInfoPtrs };

// Empty pickup table and model-info table, no objects, camera at the origin, clock 0,
// no cutscene, the default shadow texture, a player ped with its light block clear, both
// fixed locations holding their tables, frame count 0 and an empty call log.
KARVO_API void ResetWorld();

// Objects come from a pool aligned to 4096 bytes, handed out in order: object i of a
// world lies at pool + 0x1A8 * i, so the low 9 bits of their addresses vary. Null when the
// pool is full.
KARVO_API Object* AddObject(const ObjectSpec& description);
KARVO_API void SetObject(Object* object, const ObjectSpec& description);
KARVO_API int ObjectCount();

// False for a slot outside 0 ... 619. The table ends where an inaccessible page begins: a
// read past slot 619 faults.
KARVO_API bool SetPickup(int slot, const PickupSpec& description);
KARVO_API Pickup* PickupSlot(int slot);
KARVO_API const Object* PickupObject(int slot);

// Gives the model its own model-info record (reused when it has one) with the box set
// as the given ModelSpec says. Null when the record pool is full.
KARVO_API ModelInfo* SetModel(std::uint16_t modelId, const ModelSpec& description);
// The model-info table's entry for the model becomes null.
KARVO_API void ClearModel(std::uint16_t modelId);
KARVO_API ModelInfo* Model(std::uint16_t modelId);

KARVO_API void SetCameraPosition(CVector position);
KARVO_API void SetClock(std::uint32_t milliseconds);
KARVO_API std::uint32_t Clock();
KARVO_API void SetCutsceneRunning(std::uint8_t running);
KARVO_API void SetShadowTexture(RwTexture* texture);
KARVO_API RwTexture* DefaultShadowTexture();
KARVO_API void SetPlayerLightBlock(std::uint8_t value);
// Absent: FindPlayerPed gives null.
KARVO_API void SetPlayerPedPresent(bool present);
KARVO_API const Ped* PlayerPed();

// Not held: the fixed location holds null instead of its table's address.
KARVO_API void SetFixedLocationHeld(FixedLocation location, bool held);
KARVO_API CPickup* PickupTable();
KARVO_API CBaseModelInfo** ModelInfoTable();

// One frame: calls CGame::Process through its entry, so a hook on it runs.
KARVO_API void RunFrame();
// How many times CGame::Process's own body has run.
KARVO_API std::uint64_t FrameCount();

KARVO_API const std::vector<HostCall>& Calls();
// The calls so far, leaving the log empty.
KARVO_API std::vector<HostCall> TakeCalls();
KARVO_API void ClearCalls();

}  // namespace karvo
