// The glow's settings: the exported ones come from the public header, the four
// corona intensities are the plug-in's own.
#pragma once

#include <orvalis/settings.h>

#include <cstdint>

extern std::uint8_t nPickupCoronaIntensity;
extern std::uint8_t nPickupCenteredCoronaIntensity;
extern std::uint8_t nPickupOuterCoronaIntensity;
extern std::uint8_t nPickupInnerCoronaIntensity;
