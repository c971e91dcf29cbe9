// Stand-in plug-ins built from this file: two the simulator must refuse (one for another
// game, one without OnModLoad), an idle one that loads and does nothing, one that exports
// Orvalis's settings and tables but glows nothing, one without entry points of its own
// (linked to Orvalis), and two that crash: in OnModLoad, and in their hook of the update.
#define STAND_IN_EXPORT __attribute__((visibility("default")))

#if defined(STAND_IN_CRASH_AT_START) || defined(STAND_IN_CRASH_IN_HOOK)
#include <orvalis/zarn_services.h>

#include <dlfcn.h>

#include <cstdint>

namespace {

// An address no process maps, read at run time so that neither the compiler nor a
// sanitizer's null check sees the fault coming: the store is a real bad memory access.
volatile std::uintptr_t g_nowhere = 16;

void Crash() {
    *reinterpret_cast<volatile int*>(g_nowhere) = 1;
}

#ifdef STAND_IN_CRASH_IN_HOOK
void (*GameProcess)() = nullptr;

void HookOf_GameProcess() {
    GameProcess();
    Crash();
}

void HookTheUpdate() {
    void* loader = dlopen("libZarn.so", RTLD_NOW | RTLD_NOLOAD);
    using GetInterfaceFn = void* (*)(const char*);
    auto getInterface = reinterpret_cast<GetInterfaceFn>(dlsym(loader, "GetInterface"));
    auto* zarn = static_cast<zarn_services::IZarn*>(getInterface("ZarnInterface"));
    void* game = zarn->GetLibraryHandle("libKARVO.so");
    zarn->HookFunction(zarn->GetSymbol(game, "_ZN5CGame7ProcessEv"),
                       reinterpret_cast<void*>(&HookOf_GameProcess),
                       reinterpret_cast<void**>(&GameProcess));
}
#endif

}  // namespace
#endif

#ifdef STAND_IN_WITH_GLOW_TABLES
#include <orvalis/settings.h>

bool bDoBBoxCorona = true;
bool bDoMoneyGlowing = true;
bool bDoCollectiblesGlowing = true;
bool bDisableInCutscene = true;
bool bEmitLight = true;
bool bRandomPickupsGlowing = true;
int nMoneyCoronaType = 9;
int nCollectCoronaType = 9;
int nCenteredCoronaType = 0;
int nOtherCoronaType = 9;
float fCoronaScale = 1.0f;
namespace PickupColors {
CRGBA Default, Melee, Throwable, Handgun, Shotgun, Submachine, Assault, Sniper, Heavy, Misc, Health,
    Armour, Gift, Special1, Special2, PropertySale, PropertyLocked, Yellow, Purple;
}  // namespace PickupColors
std::unordered_map<std::uint16_t, CRGBA*> PickupColorsMap;
std::unordered_set<std::uint16_t> PickupsOnlyCentered;
#endif

struct ModInfo;

#ifndef STAND_IN_WITHOUT_ENTRY_POINTS
extern "C" {
STAND_IN_EXPORT ModInfo* __GetModInfo() {
    return nullptr;
}

STAND_IN_EXPORT const char* __INeedASpecificGame() {
    return STAND_IN_GAME;
}

#ifndef STAND_IN_WITHOUT_ON_MOD_LOAD
STAND_IN_EXPORT void OnModLoad() {
#if defined(STAND_IN_CRASH_AT_START)
    Crash();
#elif defined(STAND_IN_CRASH_IN_HOOK)
    HookTheUpdate();
#endif
}
#endif
}
#endif
