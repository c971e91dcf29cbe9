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
