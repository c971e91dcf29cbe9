// The colour categories and the two model tables built from them.
#pragma once

#include <orvalis/settings.h>

// The tables as the loader's start-up builds them: entries in their fixed order,
// maximum load factor 1.0.
std::unordered_map<std::uint16_t, CRGBA*> MakePickupColorsMap();
std::unordered_set<std::uint16_t> MakePickupsOnlyCentered();
