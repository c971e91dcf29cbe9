/*
 * Builds a game world from a World description through the karvo calls. PlaceWorld drives it:
 * after the reset, each pickup passes through ObjectOf, PlaceModel and PickupOf in turn. The
 * object comes before its pickup because the pickup record holds the object's pointer. The helpers
 * between only translate enum choices and degrees into the values those calls take.
 */
#include "world_setup.h"

#include "karvo_world.h"

#include "host/host_locations.h"

#include <cmath>
#include <numbers>

namespace sim {
namespace {

constexpr std::uint8_t kShownFlags = 0x08;
constexpr std::uint8_t kCollectedFlags = 0x09;
constexpr std::uint8_t kHiddenFlags = 0x00;
constexpr std::int32_t kRemovedStateWord = -1;

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// A turn about the z axis, with rows of unit length. At 90 degrees row0 is about (0, 1, 0) and
// row1 about (-1, 0, 0), while row2 stays (0, 0, 1).
karvo::MatrixSpec TurnedMatrix(float degrees, CVector translation) {
    const float cosine = std::cos(Radians(degrees));
    const float sine = std::sin(Radians(degrees));
    karvo::MatrixSpec matrix;
    matrix.row0 = CVector{cosine, sine, 0.0f};
    matrix.row1 = CVector{-sine, cosine, 0.0f};
    matrix.row2 = CVector{0.0f, 0.0f, 1.0f};
    matrix.translation = translation;
    return matrix;
}

bool PlaceModel(const WorldPickup& pickup) {
    switch (pickup.modelData) {
        case ModelData::kBox:
            return karvo::SetModel(pickup.model, {true, pickup.box.min, pickup.box.max}) != nullptr;
        case ModelData::kNoBox:
            return karvo::SetModel(pickup.model, {false, {}, {}}) != nullptr;
        case ModelData::kNoModelInfo:
            karvo::ClearModel(pickup.model);
            return true;
    }
    return false;
}

karvo::ObjectSpec ObjectOf(const World& world, const WorldPickup& pickup) {
    karvo::ObjectSpec description;
    description.position = PickupPosition(world, pickup);
    description.modelId = pickup.model;
    description.stateWord = pickup.condition == Condition::kRemoved ? kRemovedStateWord : 0;
    if (pickup.placing == Placing::kMatrix) {
        description.hasMatrix = true;
        // Reads description.position, so the position has to be set before this.
        description.matrix = TurnedMatrix(pickup.turnDegrees, description.position);
    } else {
        description.heading = Radians(pickup.turnDegrees);
    }
    return description;
}

karvo::PickupSpec PickupOf(const WorldPickup& pickup, const karvo::Object* object) {
    karvo::PickupSpec description;
    description.object = object;
    description.glowByte = pickup.condition == Condition::kGlowByteClear ? 0 : 1;
    switch (pickup.condition) {
        case Condition::kCollected:
            description.flags = kCollectedFlags;
            break;
        case Condition::kHidden:
            description.flags = kHiddenFlags;
            break;
        // Removed and glow-byte-clear pickups land here too: the object's state word marks the
        // first, glowByte the second.
        default:
            description.flags = kShownFlags;
            break;
    }
    return description;
}

}  // namespace

PlacedWorld PlaceWorld(const World& world) {
    PlacedWorld placed;
    karvo::ResetWorld();
    karvo::SetCameraPosition(world.camera);
    // Pickup i takes slot i, so a count equal to the table's size still fits.
    if (world.pickups.size() > static_cast<std::size_t>(host_locations::kPickupCount)) {
        placed.error = "the world has more pickups than the game's table holds";
        return placed;
    }
    for (std::size_t i = 0; i < world.pickups.size(); ++i) {
        const WorldPickup& pickup = world.pickups[i];
        const karvo::Object* object = karvo::AddObject(ObjectOf(world, pickup));
        // AddObject has already run here, and PlaceModel runs even after a null object. A failure
        // at index 3 leaves pickups 0 to 2 in the game and three pointers in objects.
        if (!PlaceModel(pickup) || object == nullptr) {
            placed.error = "the world has more objects or models than the game holds";
            return placed;
        }
        karvo::SetPickup(static_cast<int>(i), PickupOf(pickup, object));
        placed.objects.push_back(object);
    }
    return placed;
}

}  // namespace sim
