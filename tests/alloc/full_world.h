// A full world in the stand-in game: all 620 pickup slots populated with every kind of
// glow the pass knows, each near the camera so that every one of them glows.
#pragma once

#include "karvo_world.h"

#include <vector>

struct FullWorld {
    std::vector<const karvo::Object*> collectibles;
    std::vector<const karvo::Object*> money;
    std::vector<const karvo::Object*> centred;
    std::vector<const karvo::Object*> coloured;  // with and without a matrix
};

// Resets the stand-in's world and fills every slot.
FullWorld BuildFullWorld();
