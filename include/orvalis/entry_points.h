// Functions the loader and the game reach by name.
#pragma once

#include <orvalis/export.h>

struct CPickup;

extern "C" {
// Called once by the loader, before the game's first frame.
ORVALIS_EXPORT void OnModLoad();
}

// Replaces the game's per-frame update: runs it, then glows every pickup slot.
ORVALIS_EXPORT void HookOf_ProcessGame();

// The glow of one pickup record; other plug-ins may hook it.
ORVALIS_EXPORT void DoPickupGlowing(CPickup* pickup);
