// Lays the built-in world out in the stand-in game.
#pragma once

#include "default_world.h"

#include <string>
#include <vector>

namespace karvo {
struct Object;
}

namespace sim {

struct PlacedWorld {
    // The game object of each pickup of the world, in the world's order.
    std::vector<const karvo::Object*> objects;
    std::string error;  // empty when the whole world fits into the game
};

// Resets the game's world, then places the camera, the models, objects and pickups.
PlacedWorld PlaceWorld(const World& world);

}  // namespace sim
