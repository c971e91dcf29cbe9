// The glow's settings, colour categories and model tables. The start-up fills the
// settings from the configuration once; the glow pass reads them every frame.
#pragma once

#include <orvalis/colour.h>
#include <orvalis/export.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

ORVALIS_EXPORT extern bool bDoBBoxCorona;
ORVALIS_EXPORT extern bool bDoMoneyGlowing;
ORVALIS_EXPORT extern bool bDoCollectiblesGlowing;
ORVALIS_EXPORT extern bool bDisableInCutscene;
ORVALIS_EXPORT extern bool bEmitLight;
ORVALIS_EXPORT extern bool bRandomPickupsGlowing;

ORVALIS_EXPORT extern int nMoneyCoronaType;
ORVALIS_EXPORT extern int nCollectCoronaType;
ORVALIS_EXPORT extern int nCenteredCoronaType;
ORVALIS_EXPORT extern int nOtherCoronaType;

ORVALIS_EXPORT extern float fCoronaScale;

namespace PickupColors {
ORVALIS_EXPORT extern CRGBA Default;
ORVALIS_EXPORT extern CRGBA Melee;
ORVALIS_EXPORT extern CRGBA Throwable;
ORVALIS_EXPORT extern CRGBA Handgun;
ORVALIS_EXPORT extern CRGBA Shotgun;
ORVALIS_EXPORT extern CRGBA Submachine;
ORVALIS_EXPORT extern CRGBA Assault;
ORVALIS_EXPORT extern CRGBA Sniper;
ORVALIS_EXPORT extern CRGBA Heavy;
ORVALIS_EXPORT extern CRGBA Misc;
ORVALIS_EXPORT extern CRGBA Health;
ORVALIS_EXPORT extern CRGBA Armour;
ORVALIS_EXPORT extern CRGBA Gift;
ORVALIS_EXPORT extern CRGBA Special1;
ORVALIS_EXPORT extern CRGBA Special2;
ORVALIS_EXPORT extern CRGBA PropertySale;
ORVALIS_EXPORT extern CRGBA PropertyLocked;
ORVALIS_EXPORT extern CRGBA Yellow;
ORVALIS_EXPORT extern CRGBA Purple;
}  // namespace PickupColors

// Model id to colour category. It holds pointers, so a recoloured category is what
// every lookup sees; a model that is not here glows in PickupColors::Default.
ORVALIS_EXPORT extern std::unordered_map<std::uint16_t, CRGBA*> PickupColorsMap;

// Models that get one steady centred corona and nothing else.
ORVALIS_EXPORT extern std::unordered_set<std::uint16_t> PickupsOnlyCentered;
