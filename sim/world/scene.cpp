/*
 * Turns a World table into a Scene and answers questions about a Scene: the kind of each pickup
 * and its distance from the camera. SceneOf walks the table once, lists the models' boxes and
 * spreads a pickup's single Condition over the flags, the glow byte and the object state. The
 * table's own kind is not carried over; KindOfModel works it out again from the model id.
 */
#include "scene.h"

#include <orvalis/host_models.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {
namespace {

constexpr std::uint8_t kShownFlags = 0x08;
constexpr std::uint8_t kCollectedFlags = 0x09;
constexpr std::uint8_t kHiddenFlags = 0x00;
constexpr std::int32_t kRemovedObjectState = -1;

constexpr std::uint16_t kCollectibleModels[] = {orvalis::host_models::kCollectible,
                                                orvalis::host_models::kCollectibleAlt,
                                                orvalis::host_models::kLateCollectible};
// A model that is in none of these lists counts as coloured, so an icon added to a world as
// centred needs its id here too.
constexpr std::uint16_t kCentredModels[] = {1239, 1240, 1241, 1247, 1253, 1254, 1313,
                                            1274, 1275, 1272, 1273, 1314, 1277};

// Row 0 is where the object's x axis points: at 0 degrees (1, 0, 0), east, and at 90 degrees about
// (0, 1, 0), north, which is an anticlockwise turn.
SceneMatrix TurnedMatrix(float degrees) {
    const float radians = HeadingRadians(degrees);
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return SceneMatrix{{cosine, sine, 0.0f}, {-sine, cosine, 0.0f}, {0.0f, 0.0f, 1.0f}};
}

// kGlowByteClear and kRemoved get the shown flags, as SceneOf expresses them in glowByte and
// objectState instead.
std::uint8_t FlagsOf(Condition condition) {
    switch (condition) {
        case Condition::kCollected:
            return kCollectedFlags;
        case Condition::kHidden:
            return kHiddenFlags;
        default:
            return kShownFlags;
    }
}

bool Listed(const std::vector<SceneModel>& models, std::uint16_t model) {
    return std::any_of(models.begin(), models.end(),
                       [&](const SceneModel& listed) { return listed.model == model; });
}

}  // namespace

PickupKind KindOfModel(std::uint16_t model) {
    if (model == orvalis::host_models::kMoney) {
        return PickupKind::kMoney;
    }
    if (std::find(std::begin(kCollectibleModels), std::end(kCollectibleModels), model) !=
        std::end(kCollectibleModels)) {
        return PickupKind::kCollectible;
    }
    if (std::find(std::begin(kCentredModels), std::end(kCentredModels), model) !=
        std::end(kCentredModels)) {
        return PickupKind::kCentred;
    }
    return PickupKind::kColoured;
}

Scene SceneOf(const World& world) {
    Scene scene;
    scene.camera = world.camera;
    for (std::size_t i = 0; i < world.pickups.size(); ++i) {
        const WorldPickup& pickup = world.pickups[i];
        // The first pickup with a model info settles its model's box; later ones of that model add
        // nothing. A model listed twice would also make the scene's world file unreadable, as the
        // reader refuses duplicates.
        if (pickup.modelData != ModelData::kNoModelInfo && !Listed(scene.models, pickup.model)) {
            scene.models.push_back({pickup.model, pickup.modelData == ModelData::kBox,
                                    pickup.modelData == ModelData::kBox ? pickup.box : Box{}});
        }
        ScenePickup placed;
        placed.slot = static_cast<int>(i);
        placed.flags = FlagsOf(pickup.condition);
        placed.glowByte = pickup.condition == Condition::kGlowByteClear ? 0 : 1;
        placed.model = pickup.model;
        placed.position = PickupPosition(world, pickup);
        placed.objectState = pickup.condition == Condition::kRemoved ? kRemovedObjectState : 0;
        placed.hasMatrix = pickup.placing == Placing::kMatrix;
        if (placed.hasMatrix) {
            placed.matrix = TurnedMatrix(pickup.turnDegrees);
        } else {
            placed.headingDegrees = pickup.turnDegrees;
        }
        scene.pickups.push_back(placed);
    }
    return scene;
}

std::vector<PickupKind> PickupKinds(const Scene& scene) {
    std::vector<PickupKind> kinds;
    for (const ScenePickup& pickup : scene.pickups) {
        kinds.push_back(KindOfModel(pickup.model));
    }
    return kinds;
}

// Height counts too: with the camera at z = 2 and pickups at z = 1, one 4 m to the east is about
// 4.12 m away.
float DistanceFromCamera(const Scene& scene, const ScenePickup& pickup) {
    const float dx = pickup.position.x - scene.camera.x;
    const float dy = pickup.position.y - scene.camera.y;
    const float dz = pickup.position.z - scene.camera.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Multiplies before it divides, so a huge finite heading would overflow; the world file's reader
// therefore reduces headings to one turn.
float HeadingRadians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

}  // namespace sim
