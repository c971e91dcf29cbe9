// Functions the loader and the game reach by name. Stable within a major version.
#pragma once

#include <orvalis/abi_guard.h>
#include <orvalis/export.h>

struct CPickup;

extern "C" {
// Called once by the loader, before the game's first frame; no other plug-in calls it.
ORVALIS_EXPORT void OnModLoad();
}

// Replaces the game's per-frame update: runs it, then glows every pickup slot. The game
// calls it; no plug-in calls or hooks it.
ORVALIS_EXPORT void HookOf_ProcessGame();

// The glow of one pickup record, called for each of the 620 slots every frame on the
// game's update thread; other plug-ins may hook it.
ORVALIS_EXPORT void DoPickupGlowing(CPickup* pickup);
