// The built-in world. Weapons and items stand on a 6 m grid around the camera, money on a
// line to the east and collectibles on one to the west, each line running out past its
// range. Every mapped model appears, so every colour category that a model maps to shows.
#include "default_world.h"

#include <orvalis/host_models.h>

#include <cmath>

namespace sim {
namespace {

// Model boxes of plausible sizes in metres; the comment names the longest axis.
constexpr Box kKnifeBox{{-0.02f, -0.14f, -0.01f}, {0.02f, 0.16f, 0.02f}};       // y
constexpr Box kBatBox{{-0.45f, -0.04f, -0.04f}, {0.45f, 0.04f, 0.04f}};         // x
constexpr Box kBladeBox{{-0.04f, -0.55f, -0.05f}, {0.04f, 0.55f, 0.05f}};       // y
constexpr Box kStaffBox{{-0.05f, -0.05f, -0.6f}, {0.05f, 0.05f, 0.6f}};         // z
constexpr Box kHandgunBox{{-0.02f, -0.1f, -0.07f}, {0.02f, 0.12f, 0.07f}};      // y
constexpr Box kLongGunBox{{-0.55f, -0.04f, -0.1f}, {0.55f, 0.04f, 0.1f}};       // x
constexpr Box kSubmachineBox{{-0.22f, -0.03f, -0.12f}, {0.22f, 0.03f, 0.12f}};  // x
constexpr Box kRifleBox{{-0.6f, -0.04f, -0.12f}, {0.65f, 0.04f, 0.12f}};        // x
constexpr Box kHeavyBox{{-0.7f, -0.12f, -0.14f}, {0.7f, 0.12f, 0.14f}};         // x
constexpr Box kGrenadeBox{{-0.05f, -0.05f, -0.05f}, {0.05f, 0.05f, 0.05f}};     // tie: x
constexpr Box kCanBox{{-0.06f, -0.06f, -0.2f}, {0.06f, 0.06f, 0.2f}};           // z
constexpr Box kGogglesBox{{-0.04f, -0.09f, -0.09f}, {0.04f, 0.09f, 0.09f}};     // tie: y
constexpr Box kCameraBox{{-0.08f, -0.05f, -0.05f}, {0.08f, 0.05f, 0.05f}};      // x
constexpr Box kParachuteBox{{-0.2f, -0.15f, -0.3f}, {0.2f, 0.15f, 0.3f}};       // z
constexpr Box kToyBox{{-0.03f, -0.12f, -0.03f}, {0.03f, 0.12f, 0.03f}};         // y
constexpr Box kFlowersBox{{-0.08f, -0.08f, -0.3f}, {0.08f, 0.08f, 0.3f}};       // z
constexpr Box kArmourBox{{-0.3f, -0.12f, -0.35f}, {0.3f, 0.12f, 0.35f}};        // z
constexpr Box kIconBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};              // tie: x
constexpr Box kCrateBox{{-0.4f, -0.3f, -0.3f}, {0.4f, 0.3f, 0.3f}};             // x
constexpr Box kMoneyBox{{-0.15f, -0.08f, -0.03f}, {0.15f, 0.08f, 0.03f}};       // x
constexpr Box kCollectibleBox{{-0.2f, -0.2f, -0.25f}, {0.2f, 0.2f, 0.25f}};     // z

constexpr WorldPickup Coloured(std::uint16_t model, float x, float y, Box box) {
    return Pickup(model, PickupKind::kColoured, x, y, box);
}

constexpr WorldPickup Centred(std::uint16_t model, float x, float y) {
    return Pickup(model, PickupKind::kCentred, x, y, kIconBox);
}

constexpr WorldPickup Money(float x, float y) {
    return Pickup(orvalis::host_models::kMoney, PickupKind::kMoney, x, y, kMoneyBox);
}

constexpr WorldPickup Collectible(std::uint16_t model, float x, float y) {
    return Pickup(model, PickupKind::kCollectible, x, y, kCollectibleBox);
}

constexpr WorldPickup kPickups[] = {
    // Melee
    Coloured(331, -6.0f, 30.0f, kKnifeBox),
    Coloured(333, 0.0f, 30.0f, kBatBox).OnMatrix(30.0f),
    Coloured(334, 6.0f, 30.0f, kBatBox).Turned(90.0f),
    Coloured(335, -18.0f, 24.0f, kKnifeBox).OnMatrix(135.0f),
    Coloured(336, -12.0f, 24.0f, kBatBox).Turned(-45.0f),
    Coloured(337, -6.0f, 24.0f, kStaffBox).OnMatrix(0.0f),
    Coloured(338, 0.0f, 24.0f, kBladeBox),
    Coloured(339, 6.0f, 24.0f, kBladeBox).OnMatrix(30.0f),
    Coloured(341, 12.0f, 24.0f, kBladeBox).Turned(90.0f),
    // Handgun
    Coloured(346, 18.0f, 24.0f, kHandgunBox).OnMatrix(135.0f),
    Coloured(347, -24.0f, 18.0f, kHandgunBox).Turned(-45.0f),
    Coloured(348, -18.0f, 18.0f, kHandgunBox).OnMatrix(0.0f),
    // Shotgun
    Coloured(349, -12.0f, 18.0f, kLongGunBox),
    Coloured(350, -6.0f, 18.0f, kLongGunBox).OnMatrix(30.0f),
    Coloured(351, 0.0f, 18.0f, kLongGunBox).Turned(90.0f),
    // Submachine
    Coloured(352, 6.0f, 18.0f, kSubmachineBox).OnMatrix(135.0f),
    Coloured(353, 12.0f, 18.0f, kSubmachineBox).Turned(-45.0f),
    Coloured(372, 18.0f, 18.0f, kSubmachineBox).OnMatrix(0.0f),
    // Assault
    Coloured(355, 24.0f, 18.0f, kRifleBox),
    Coloured(356, -24.0f, 12.0f, kRifleBox).OnMatrix(30.0f),
    // Sniper
    Coloured(357, -18.0f, 12.0f, kRifleBox).Turned(90.0f),
    Coloured(358, -12.0f, 12.0f, kRifleBox).OnMatrix(135.0f),
    // Heavy
    Coloured(359, -6.0f, 12.0f, kHeavyBox).Turned(-45.0f),
    Coloured(360, 0.0f, 12.0f, kHeavyBox).OnMatrix(0.0f),
    Coloured(361, 6.0f, 12.0f, kHeavyBox),
    Coloured(362, 12.0f, 12.0f, kHeavyBox).OnMatrix(30.0f),
    // Throwable
    Coloured(342, 18.0f, 12.0f, kGrenadeBox).Turned(90.0f),
    Coloured(343, 24.0f, 12.0f, kGrenadeBox).OnMatrix(135.0f),
    Coloured(344, -30.0f, 6.0f, kGrenadeBox).Turned(-45.0f),
    Coloured(363, -24.0f, 6.0f, kGrenadeBox).OnMatrix(0.0f),
    // Special1
    Coloured(365, -18.0f, 6.0f, kCanBox),
    Coloured(367, -12.0f, 6.0f, kCameraBox).OnMatrix(30.0f),
    Coloured(368, -6.0f, 6.0f, kGogglesBox).Turned(90.0f),
    Coloured(369, 0.0f, 6.0f, kGogglesBox).OnMatrix(135.0f),
    Coloured(370, 6.0f, 6.0f, kCanBox).Turned(-45.0f),
    // Misc
    Coloured(366, 12.0f, 6.0f, kCanBox).OnMatrix(0.0f),
    Coloured(371, 18.0f, 6.0f, kParachuteBox),
    // Armour
    Coloured(1242, 24.0f, 6.0f, kArmourBox).OnMatrix(30.0f),
    // Gift
    Coloured(321, 30.0f, 6.0f, kToyBox).Turned(90.0f),
    Coloured(322, -30.0f, -6.0f, kToyBox).OnMatrix(135.0f),
    Coloured(323, -24.0f, -6.0f, kToyBox).Turned(-45.0f),
    Coloured(324, -18.0f, -6.0f, kToyBox).OnMatrix(0.0f),
    Coloured(325, -12.0f, -6.0f, kFlowersBox),
    Coloured(326, -6.0f, -6.0f, kStaffBox).OnMatrix(30.0f),
    // Centred-only icons with a colour of their own
    Centred(1239, 0.0f, -6.0f).Turned(90.0f),
    Centred(1274, 6.0f, -6.0f).OnMatrix(135.0f),
    Centred(1247, 12.0f, -6.0f).Turned(-45.0f),
    Centred(1240, 18.0f, -6.0f).OnMatrix(0.0f),
    Centred(1272, 24.0f, -6.0f),
    Centred(1275, 30.0f, -6.0f).OnMatrix(30.0f),
    Centred(1273, -24.0f, -12.0f).Turned(90.0f),
    // Centred-only icons in the Default colour
    Centred(1241, -18.0f, -12.0f).OnMatrix(135.0f),
    Centred(1253, -12.0f, -12.0f).Turned(-45.0f),
    Centred(1254, -6.0f, -12.0f).OnMatrix(0.0f),
    Centred(1313, 0.0f, -12.0f),
    Centred(1314, 6.0f, -12.0f).OnMatrix(30.0f),
    Centred(1277, 12.0f, -12.0f).Turned(90.0f),
    // Models without a category: a box, no model info, a model info without a box
    Coloured(1550, 18.0f, -12.0f, kCrateBox).OnMatrix(135.0f),
    Coloured(1551, 24.0f, -12.0f, {}).NoModelInfo().Turned(-45.0f),
    Coloured(1552, -24.0f, -18.0f, {}).NoBox().OnMatrix(0.0f),
    // Slots the glow must leave dark: collected, hidden, glow byte clear, removed
    Coloured(346, -18.0f, -18.0f, kHandgunBox).Collected(),
    Coloured(372, -12.0f, -18.0f, kSubmachineBox).OnMatrix(30.0f).Hidden(),
    Coloured(350, -6.0f, -18.0f, kLongGunBox).Turned(90.0f).GlowByteClear(),
    Coloured(356, 0.0f, -18.0f, kRifleBox).OnMatrix(135.0f).Removed(),
    // Money at 4 to 18.5 m glows, past 20 m not; the glow byte is no matter to it
    Money(4.0f, 0.0f),
    Money(9.0f, 0.0f).OnMatrix(60.0f),
    Money(14.0f, 0.0f).GlowByteClear(),
    Money(18.5f, 0.0f).Turned(45.0f),
    Money(22.0f, 0.0f),
    Money(27.0f, 0.0f).OnMatrix(0.0f),
    // Collectibles at 4 to 13.5 m glow, past 14 m not
    Collectible(orvalis::host_models::kCollectible, -4.0f, 0.0f),
    Collectible(orvalis::host_models::kCollectibleAlt, -8.0f, 0.0f).OnMatrix(20.0f),
    Collectible(orvalis::host_models::kLateCollectible, -12.0f, 0.0f),
    Collectible(orvalis::host_models::kCollectible, -13.5f, 0.0f).Turned(90.0f),
    Collectible(orvalis::host_models::kCollectibleAlt, -17.0f, 0.0f),
    Collectible(orvalis::host_models::kLateCollectible, -24.0f, 0.0f).OnMatrix(0.0f),
};

// A camera at head height over the origin; pickups hover a metre above the ground.
constexpr World kDefaultWorld{{0.0f, 0.0f, 2.0f}, 1.0f, kPickups};

}  // namespace

const World& DefaultWorld() {
    return kDefaultWorld;
}

const char* KindName(PickupKind kind) {
    switch (kind) {
        case PickupKind::kColoured:
            return "coloured";
        case PickupKind::kCentred:
            return "centred";
        case PickupKind::kMoney:
            return "money";
        case PickupKind::kCollectible:
            return "collectible";
    }
    return "?";
}

CVector PickupPosition(const World& world, const WorldPickup& pickup) {
    return CVector{pickup.x, pickup.y, world.pickupHeight};
}

float DistanceFromCamera(const World& world, const WorldPickup& pickup) {
    const CVector position = PickupPosition(world, pickup);
    const float dx = position.x - world.camera.x;
    const float dy = position.y - world.camera.y;
    const float dz = position.z - world.camera.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace sim
