// Lays a scene out in the stand-in game.
#pragma once

#include "scene.h"

#include <string>
#include <vector>

namespace karvo {
struct Object;
}

namespace sim {

struct PlacedWorld {
    // The game object of each pickup of the scene, in the scene's order (null: none).
    std::vector<const karvo::Object*> objects;
    std::string error;  // empty when the whole scene fits into the game
};

// Resets the game's world, then places the camera, the cutscene, the models, objects and
// pickups.
PlacedWorld PlaceWorld(const Scene& scene);
PlacedWorld PlaceWorld(const World& world);

}  // namespace sim
