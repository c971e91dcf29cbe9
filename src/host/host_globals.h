// Host addresses bound once by OnModLoad. Exported: other plug-ins may use them.
#pragma once

#include <orvalis/export.h>

#include "host/host_functions.h"
#include "host/host_types.h"

#include <cstdint>

ORVALIS_EXPORT extern std::uintptr_t pKARVO;  // load address of the host library
ORVALIS_EXPORT extern void* hKARVO;           // its dynamic-linker handle

ORVALIS_EXPORT extern CCamera* TheCamera;
ORVALIS_EXPORT extern std::uint32_t* m_snTimeInMilliseconds;
ORVALIS_EXPORT extern RwTexture** gpShadowExplosionTex;  // read anew for every shadow
ORVALIS_EXPORT extern std::uint8_t* ms_running;
ORVALIS_EXPORT extern CPickup* aPickups;
ORVALIS_EXPORT extern CBaseModelInfo** ms_modelInfoPtrs;

ORVALIS_EXPORT extern RegisterCoronaFn* RegisterCorona;
ORVALIS_EXPORT extern StoreStaticShadowFn* StoreStaticShadow;
ORVALIS_EXPORT extern AddLightFn* AddLight;
ORVALIS_EXPORT extern FindPlayerPedFn* FindPlayerPed;
ORVALIS_EXPORT extern TransformPointFn* TransformPoint;

// The entry that runs the host's own per-frame update once the hook is in place.
ORVALIS_EXPORT extern GameProcessFn* ProcessGame;
