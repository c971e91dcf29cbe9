// The host functions the plug-in calls, declared once with parameter lists that mangle
// to the host's symbol texts (unsigned long long mangles as y; uint64_t would not).
// The stand-in game defines these same declarations.
#pragma once

#include "host/host_types.h"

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

// Free functions are declared by type only: the plug-in's globals of the same names hold
// their addresses. The stand-in game declares them with `FindPlayerPedFn FindPlayerPed;`.
using FindPlayerPedFn = CPed*(int playerId);
using TransformPointFn = void(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in);

using RegisterCoronaFn = decltype(CCoronas::RegisterCorona);
using StoreStaticShadowFn = decltype(CShadows::StoreStaticShadow);
using AddLightFn = decltype(CPointLights::AddLight);
using GameProcessFn = decltype(CGame::Process);
