// Stand-in plug-ins built from this file: two the simulator must refuse (one for another
// game, one without OnModLoad), an idle one that loads and does nothing, and one that
// exports Orvalis's settings and tables but glows nothing.
#define STAND_IN_EXPORT __attribute__((visibility("default")))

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

extern "C" {
STAND_IN_EXPORT ModInfo* __GetModInfo() {
    return nullptr;
}

STAND_IN_EXPORT const char* __INeedASpecificGame() {
    return STAND_IN_GAME;
}

#ifndef STAND_IN_WITHOUT_ON_MOD_LOAD
STAND_IN_EXPORT void OnModLoad() {}
#endif
}
