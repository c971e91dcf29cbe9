/*
 * Holds the host addresses the glow works through, null or zero until bound.
 */
#include "host/host_globals.h"

std::uintptr_t pKARVO = 0;
void* hKARVO = nullptr;

CCamera* TheCamera = nullptr;
std::uint32_t* m_snTimeInMilliseconds = nullptr;
RwTexture** gpShadowExplosionTex = nullptr;
std::uint8_t* ms_running = nullptr;
CPickup* aPickups = nullptr;
CBaseModelInfo** ms_modelInfoPtrs = nullptr;

RegisterCoronaFn* RegisterCorona = nullptr;
StoreStaticShadowFn* StoreStaticShadow = nullptr;
AddLightFn* AddLight = nullptr;
FindPlayerPedFn* FindPlayerPed = nullptr;
TransformPointFn* TransformPoint = nullptr;

// HookOf_ProcessGame calls through this first, without a null test, so it must be bound before the
// hook runs.
GameProcessFn* ProcessGame = nullptr;
