// The glow's settings: the exported ones come from the public header, the four
// corona intensities are the plug-in's own.
#pragma once

#include <orvalis/settings.h>

#include <cstdint>

// Hidden in the declaration as in the definition, so that the frame reads them directly
// rather than through the global offset table.
[[gnu::visibility("hidden")]] extern std::uint8_t nPickupCoronaIntensity;
[[gnu::visibility("hidden")]] extern std::uint8_t nPickupCenteredCoronaIntensity;
[[gnu::visibility("hidden")]] extern std::uint8_t nPickupOuterCoronaIntensity;
[[gnu::visibility("hidden")]] extern std::uint8_t nPickupInnerCoronaIntensity;

// The exported settings under names that stay inside the library: aliases of the same
// objects, defined beside them, so that the frame reads them directly rather than through
// the global offset table. What another plug-in writes under the exported name is what
// they read.
namespace hidden {
[[gnu::visibility("hidden")]] extern bool bDoBBoxCorona;
[[gnu::visibility("hidden")]] extern bool bDoMoneyGlowing;
[[gnu::visibility("hidden")]] extern bool bDoCollectiblesGlowing;
[[gnu::visibility("hidden")]] extern bool bDisableInCutscene;
[[gnu::visibility("hidden")]] extern bool bEmitLight;
[[gnu::visibility("hidden")]] extern bool bRandomPickupsGlowing;
[[gnu::visibility("hidden")]] extern int nMoneyCoronaType;
[[gnu::visibility("hidden")]] extern int nCollectCoronaType;
[[gnu::visibility("hidden")]] extern int nCenteredCoronaType;
[[gnu::visibility("hidden")]] extern int nOtherCoronaType;
[[gnu::visibility("hidden")]] extern float fCoronaScale;
}  // namespace hidden
