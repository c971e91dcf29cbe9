// The glow's settings, colour categories and model tables. Stable within a major version.
// OnModLoad fills the settings and colours from the configuration once; the glow pass
// reads all of it every frame on the game's update thread, without a lock. Another
// plug-in changes any of it after Orvalis's OnModLoad and only where no frame runs at the
// same time (its own OnModLoad, or the update thread); the next frame shows the change.
#pragma once

#include <orvalis/abi_guard.h>
#include <orvalis/colour.h>
#include <orvalis/export.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

// Switches, on by default.
ORVALIS_EXPORT extern bool bDoBBoxCorona;           // faint coronas along a model's longest axis
ORVALIS_EXPORT extern bool bDoMoneyGlowing;         // money pulses green
ORVALIS_EXPORT extern bool bDoCollectiblesGlowing;  // collectibles pulse grey to white
ORVALIS_EXPORT extern bool bDisableInCutscene;      // no glow while a cutscene runs
ORVALIS_EXPORT extern bool bEmitLight;              // a point light under lit pickups
ORVALIS_EXPORT extern bool bRandomPickupsGlowing;   // each pickup blinks at its own phase

// The game's corona texture numbers, default after the colon; only the low 8 bits count.
ORVALIS_EXPORT extern int nMoneyCoronaType;     // money: 9
ORVALIS_EXPORT extern int nCollectCoronaType;   // collectibles: 9
ORVALIS_EXPORT extern int nCenteredCoronaType;  // the steady centred corona: 0
ORVALIS_EXPORT extern int nOtherCoronaType;     // the blinking coronas: 9

// Size factor of every corona, 1.0; OnModLoad keeps it within 0.2 ... 1.5.
ORVALIS_EXPORT extern float fCoronaScale;

// The colour categories. Special2 and Purple have no configuration key and no model of
// Orvalis's own: they are free for other plug-ins.
namespace PickupColors {
ORVALIS_EXPORT extern CRGBA Default;  // models without an entry in PickupColorsMap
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
// every lookup sees; a model that is not here glows in PickupColors::Default. A pointer
// put here must stay valid while frames run, until the process ends: point at a category.
ORVALIS_EXPORT extern std::unordered_map<std::uint16_t, CRGBA*> PickupColorsMap;

// Models that get one steady centred corona and nothing else.
ORVALIS_EXPORT extern std::unordered_set<std::uint16_t> PickupsOnlyCentered;
