// The simulator's built-in world: the pickups it lays out in the stand-in game, as data.
#pragma once

#include <orvalis/host_records.h>

#include <cstdint>
#include <span>

namespace sim {

// What the game makes of a pickup's model; the summary counts calls by it.
enum class PickupKind { kColoured, kCentred, kMoney, kCollectible };
inline constexpr int kPickupKindCount = 4;

// How the object holds its place: a simple transform turned by its heading (the game
// transforms points through it), or a matrix turned about the vertical.
enum class Placing { kTransform, kMatrix };

// kNoModelInfo: the model-info table's entry is null; kNoBox: a record without a box.
enum class ModelData { kBox, kNoBox, kNoModelInfo };

// Every condition but kShown is one the glow must leave dark (money and collectibles
// excepted for kGlowByteClear, which they ignore).
enum class Condition { kShown, kCollected, kHidden, kGlowByteClear, kRemoved };

struct Box {
    CVector min;
    CVector max;
};

struct WorldPickup {
    std::uint16_t model = 0;
    PickupKind kind = PickupKind::kColoured;
    float x = 0.0f;  // metres east of the world's origin
    float y = 0.0f;  // metres north
    Placing placing = Placing::kTransform;
    float turnDegrees = 0.0f;  // anticlockwise, seen from above
    ModelData modelData = ModelData::kBox;
    Box box{};
    Condition condition = Condition::kShown;

    // Modifiers for the world's table: each gives a copy changed in one respect.
    constexpr WorldPickup Turned(float degrees) const { return With(Placing::kTransform, degrees); }
    constexpr WorldPickup OnMatrix(float degrees) const { return With(Placing::kMatrix, degrees); }
    constexpr WorldPickup NoModelInfo() const { return With(ModelData::kNoModelInfo); }
    constexpr WorldPickup NoBox() const { return With(ModelData::kNoBox); }
    constexpr WorldPickup Collected() const { return With(Condition::kCollected); }
    constexpr WorldPickup Hidden() const { return With(Condition::kHidden); }
    constexpr WorldPickup GlowByteClear() const { return With(Condition::kGlowByteClear); }
    constexpr WorldPickup Removed() const { return With(Condition::kRemoved); }

private:
    constexpr WorldPickup With(Placing newPlacing, float degrees) const {
        WorldPickup changed = *this;
        changed.placing = newPlacing;
        changed.turnDegrees = degrees;
        return changed;
    }
    constexpr WorldPickup With(ModelData newModelData) const {
        WorldPickup changed = *this;
        changed.modelData = newModelData;
        return changed;
    }
    constexpr WorldPickup With(Condition newCondition) const {
        WorldPickup changed = *this;
        changed.condition = newCondition;
        return changed;
    }
};

// A pickup of a world's table, lying flat and shown: the modifiers above change the rest.
constexpr WorldPickup Pickup(std::uint16_t model, PickupKind kind, float x, float y, Box box) {
    WorldPickup pickup;
    pickup.model = model;
    pickup.kind = kind;
    pickup.x = x;
    pickup.y = y;
    pickup.box = box;
    return pickup;
}

struct World {
    CVector camera;
    float pickupHeight;  // every pickup hovers this high above the ground (z = 0)
    std::span<const WorldPickup> pickups;
};

const World& DefaultWorld();

const char* KindName(PickupKind kind);

// Where the object stands: (x, y) at the world's pickup height.
CVector PickupPosition(const World& world, const WorldPickup& pickup);
float DistanceFromCamera(const World& world, const WorldPickup& pickup);

}  // namespace sim
