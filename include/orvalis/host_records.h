// The game's records and functions as a plug-in sees them: vectors, the pickup record with
// its fields at their fixed offsets, and the game's function types. The stand-in game is
// built from these same declarations. Stable within a major version.
#pragma once

#include <orvalis/abi_guard.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The game's vectors: three single-precision floats x, y, z.
struct CVector {
    float x;
    float y;
    float z;
};
static_assert(sizeof(CVector) == 12);

struct RwV3d {
    float x;
    float y;
    float z;
};
static_assert(sizeof(RwV3d) == 12);

// A position and a heading; only the position is read.
struct CSimpleTransform {
    RwV3d m_vPosn;
    float m_fHeading;
};
static_assert(sizeof(CSimpleTransform) == 16);

// One slot of the game's pickup table, 36 bytes, packed back to back: only the fields the
// glow reads are named. The object pointer lies at 0x04, so it is never 8-byte aligned:
// read it with orvalis::PickupObject, never through a pointer cast.
struct CPickup {
    unsigned char m_aUnread00[4];
    unsigned char m_aObject[8];  // 0x04: the address of the object that shows the pickup
    unsigned char m_aUnread0C[20];
    std::uint8_t m_nGlowByte;  // 0x20: non-zero for the coloured glow
    std::uint8_t m_nFlags;     // 0x21: in the world while bit 3 is set and bit 0 clear
    unsigned char m_aUnread22[2];
};
static_assert(offsetof(CPickup, m_aObject) == 0x04);
static_assert(offsetof(CPickup, m_nGlowByte) == 0x20);
static_assert(offsetof(CPickup, m_nFlags) == 0x21);
static_assert(sizeof(CPickup) == 36 && alignof(CPickup) == 1);

// Records a plug-in only points at, or reads through the accessors below.
struct CEntity;
struct CPed;
struct RwTexture;
struct CCamera;
struct CBaseModelInfo;

// The game's functions, with parameter lists that mangle to its symbol texts (unsigned long
// long mangles as y; std::uint64_t does not on LP64).
struct CCoronas {
    static void RegisterCorona(unsigned long long id, CEntity* entity, unsigned char red,
                               unsigned char green, unsigned char blue, unsigned char intensity,
                               const CVector& position, float size, float farClip,
                               unsigned char coronaType, unsigned char flareType,
                               unsigned char reflectionType, unsigned char checkObstacles,
                               unsigned char drawStreak, float nearClip, bool fadeState,
                               float pushTowardsCamera, bool onlyFromBelow, float fadeSpeed,
                               bool longDistance, bool whiteCore);
};

struct CShadows {
    static void StoreStaticShadow(unsigned long long id, unsigned char type, RwTexture* texture,
                                  CVector* position, float frontX, float frontY, float sideX,
                                  float sideY, short intensity, unsigned char red,
                                  unsigned char green, unsigned char blue, float zDistance,
                                  float scale, float drawDistance, bool temporary,
                                  float upDistance);
};

struct CPointLights {
    static void AddLight(unsigned char type, CVector position, CVector direction, float radius,
                         float red, float green, float blue, unsigned char fogType,
                         bool generateShadows, CEntity* attachedTo);
};

struct CGame {
    static void Process();
};

using FindPlayerPedFn = CPed*(int playerId);
using TransformPointFn = void(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in);
using RegisterCoronaFn = decltype(CCoronas::RegisterCorona);
using StoreStaticShadowFn = decltype(CShadows::StoreStaticShadow);
using AddLightFn = decltype(CPointLights::AddLight);
using GameProcessFn = decltype(CGame::Process);

namespace orvalis {

// Where the fields the glow reads lie in the game's records.
namespace host_offsets {
inline constexpr std::size_t kPickupObject = 0x04;  // object pointer, not 8-byte aligned
inline constexpr std::size_t kPickupGlowByte = 0x20;
inline constexpr std::size_t kPickupFlags = 0x21;
inline constexpr std::size_t kPickupSize = 36;
inline constexpr int kPickupCount = 620;

inline constexpr std::size_t kObjectTransform = 0x08;  // CSimpleTransform, position first
inline constexpr std::size_t kObjectMatrix = 0x18;     // the object's matrix, or null
inline constexpr std::size_t kObjectModelId = 0x32;
inline constexpr std::size_t kObjectState = 0x1A4;  // signed; negative: not glowing
inline constexpr std::size_t kMatrixTranslation = 0x30;
inline constexpr std::size_t kCameraPosition = 0x8E4;
}  // namespace host_offsets

static_assert(sizeof(CPickup) == host_offsets::kPickupSize);
static_assert(offsetof(CPickup, m_aObject) == host_offsets::kPickupObject);
static_assert(offsetof(CPickup, m_nGlowByte) == host_offsets::kPickupGlowByte);
static_assert(offsetof(CPickup, m_nFlags) == host_offsets::kPickupFlags);

// A value at a byte offset of a host record; the game promises no alignment.
template <typename T>
inline T LoadHostField(const void* record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

}  // namespace orvalis
