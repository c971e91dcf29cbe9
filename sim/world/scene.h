// The scene a run plays, as the game holds it: the camera, the clock, the models' boxes
// and every pickup slot with its record and object. The built-in world and a world file
// both become one.
#pragma once

#include "default_world.h"

#include <orvalis/host_records.h>

#include <cstdint>
#include <vector>

namespace sim {

// A model with a model-info record; a model that is not listed has none.
struct SceneModel {
    std::uint16_t model = 0;
    bool hasBox = true;  // false: the record's bounding-box pointer is null
    Box box{};
};

// The rows of an object's matrix; its translation is the object's position.
struct SceneMatrix {
    CVector row0{1.0f, 0.0f, 0.0f};
    CVector row1{0.0f, 1.0f, 0.0f};
    CVector row2{0.0f, 0.0f, 1.0f};
};

struct ScenePickup {
    int slot = 0;
    std::uint8_t flags = 0x08;  // bit 3: in use, bit 0: collected
    std::uint8_t glowByte = 1;
    bool hasObject = true;  // false: the record's object pointer is null
    std::uint16_t model = 0;
    CVector position{};
    std::int32_t objectState = 0;
    bool hasMatrix = false;
    float headingDegrees = 0.0f;  // of the simple transform, when there is no matrix
    SceneMatrix matrix{};
};

struct Scene {
    CVector camera{};
    std::uint32_t clockStartMs = 0;
    bool cutscene = false;  // a cutscene runs through the whole run
    std::vector<SceneModel> models;
    std::vector<ScenePickup> pickups;
};

// What the game makes of a model by the glow's own tables: money and collectibles by
// their fixed ids, centred icons by Orvalis's list as it ships.
PickupKind KindOfModel(std::uint16_t model);

Scene SceneOf(const World& world);

// The kind of each of the scene's pickups, in its order.
std::vector<PickupKind> PickupKinds(const Scene& scene);

float DistanceFromCamera(const Scene& scene, const ScenePickup& pickup);

// The simple transform's heading, as the game holds it.
float HeadingRadians(float degrees);

}  // namespace sim
