/*
 * Turns a scene into calls on the game's world: reset, camera and cutscene first, then the models,
 * then for each pickup its object and its slot. The first step that does not fit ends the work
 * with an error, and what was placed before it stays in the game, so a caller has to look at the
 * error before using the result.
 */
#include "world_setup.h"

#include "karvo_world.h"

#include <orvalis/host_records.h>

namespace sim {
namespace {

karvo::ObjectSpec ObjectOf(const ScenePickup& pickup) {
    karvo::ObjectSpec description;
    description.position = pickup.position;
    description.modelId = pickup.model;
    description.objectState = pickup.objectState;
    if (pickup.hasMatrix) {
        description.hasMatrix = true;
        description.matrix.row0 = pickup.matrix.row0;
        description.matrix.row1 = pickup.matrix.row1;
        description.matrix.row2 = pickup.matrix.row2;
        // The scene's matrix is read as three rows without a translation, so the pickup's position
        // fills it here.
        description.matrix.translation = pickup.position;
    } else {
        description.heading = HeadingRadians(pickup.headingDegrees);
    }
    return description;
}

}  // namespace

PlacedWorld PlaceWorld(const Scene& scene) {
    PlacedWorld placed;
    karvo::ResetWorld();
    karvo::SetCameraPosition(scene.camera);
    karvo::SetCutsceneRunning(scene.cutscene ? 1 : 0);
    if (scene.pickups.size() > static_cast<std::size_t>(orvalis::host_offsets::kPickupCount)) {
        placed.error = "the world has more pickups than the game's table holds";
        return placed;
    }
    for (const SceneModel& model : scene.models) {
        if (karvo::SetModel(model.model, {model.hasBox, model.box.min, model.box.max}) == nullptr) {
            placed.error = "the world has more models than the game holds";
            return placed;
        }
    }
    for (const ScenePickup& pickup : scene.pickups) {
        // The object is added before the pickup because the table entry points to it. A null is
        // pushed as well, so that objects[i] belongs to scene.pickups[i].
        const karvo::Object* object = nullptr;
        if (pickup.hasObject) {
            object = karvo::AddObject(ObjectOf(pickup));
            if (object == nullptr) {
                placed.error = "the world has more objects than the game holds";
                return placed;
            }
        }
        if (!karvo::SetPickup(pickup.slot, {object, pickup.glowByte, pickup.flags})) {
            placed.error = "slot " + std::to_string(pickup.slot) + " is not in the game's table";
            return placed;
        }
        placed.objects.push_back(object);
    }
    return placed;
}

PlacedWorld PlaceWorld(const World& world) {
    return PlaceWorld(SceneOf(world));
}

}  // namespace sim
