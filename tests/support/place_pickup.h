// A pickup in the stand-in game's world: an object as described, shown by the pickup in
// `slot` (visible, not collected).
#pragma once

#include "karvo_world.h"

const karvo::Object* PlacePickup(int slot, const karvo::ObjectSpec& description);
