// The built-in world shows what the glow does to every kind of pickup: every mapped model,
// the centred-only ones, an unknown model, money and collectibles in and out of range,
// both ways of placing an object and each longest axis of a model's box.
#include "default_world.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using sim::PickupKind;
using sim::WorldPickup;

// Each of these must be shown at least once, and a coloured pickup whose model is not listed here
// counts as the unknown model.
const std::set<std::uint16_t> kMappedModels = {
    372, 352, 353, 358, 357, 1239, 1240, 1242, 1274, 1247, 1272, 1273, 326, 331, 333, 335, 338,
    339, 341, 334, 321, 322, 323,  324,  325,  337,  336,  346,  347,  348, 349, 350, 351, 355,
    356, 342, 343, 344, 359, 360,  361,  362,  363,  365,  367,  368,  369, 370, 366, 371, 1275};
// Some models, such as 1239, stand in both lists; the centred list then decides the kind the test
// expects.
const std::set<std::uint16_t> kCentredOnly = {1239, 1240, 1241, 1247, 1253, 1254, 1313,
                                              1274, 1275, 1272, 1273, 1314, 1277};

// Pickups in any other condition count towards the set of conditions and nothing else.
bool Glows(const WorldPickup& pickup) {
    return pickup.condition == sim::Condition::kShown;
}

// Returns 0 for x, 1 for y and 2 for z. A tie goes to the earlier axis: extents 1, 2, 2 give 1,
// and a cube gives 0.
int LongestAxis(const sim::Box& box) {
    const float extents[] = {box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z};
    const int candidate = extents[1] >= extents[2] ? 1 : 2;
    return extents[0] >= extents[candidate] ? 0 : candidate;
}

// Gathers what the glowing pickups cover in one pass over the world, then compares the sets with
// what has to be there.
TEST(DefaultWorld, ShowsEveryKindOfPickup) {
    const sim::World& world = sim::DefaultWorld();
    std::set<std::uint16_t> shownModels;
    std::set<PickupKind> nearby, faraway;
    std::set<std::uint16_t> collectibleModels;
    std::set<int> axes;
    std::set<sim::Placing> placings;
    std::set<sim::Condition> conditions;
    bool unknownShown = false;
    for (const WorldPickup& pickup : world.pickups) {
        // Has to come before the Glows check, or only kShown would ever be collected.
        conditions.insert(pickup.condition);
        if (!Glows(pickup)) {
            continue;
        }
        shownModels.insert(pickup.model);
        placings.insert(pickup.placing);
        // The 14 m also sorts centred and coloured pickups, but only the entries for money and
        // collectibles are looked at afterwards.
        const float range = pickup.kind == PickupKind::kMoney ? 20.0f : 14.0f;
        (sim::DistanceFromCamera(world, pickup) < range ? nearby : faraway).insert(pickup.kind);
        if (pickup.kind == PickupKind::kCollectible) {
            collectibleModels.insert(pickup.model);
        }
        if (pickup.kind == PickupKind::kColoured && pickup.modelData == sim::ModelData::kBox) {
            axes.insert(LongestAxis(pickup.box));
        }
        unknownShown = unknownShown || (pickup.kind == PickupKind::kColoured &&
                                        kMappedModels.count(pickup.model) == 0);
        // Checks both directions: a listed model must be centred, and a centred pickup must have a
        // listed model.
        EXPECT_EQ(pickup.kind == PickupKind::kCentred, kCentredOnly.count(pickup.model) == 1)
            << "model " << pickup.model;
    }
    for (std::uint16_t model : kMappedModels) {
        EXPECT_EQ(shownModels.count(model), 1u) << "model " << model << " is not shown";
    }
    for (std::uint16_t model : kCentredOnly) {
        EXPECT_EQ(shownModels.count(model), 1u) << "centred model " << model << " is not shown";
    }
    EXPECT_TRUE(unknownShown);
    // The set must match exactly, so a further collectible model in the world fails here too.
    EXPECT_EQ(collectibleModels, (std::set<std::uint16_t>{953, 954, 2782}));
    for (PickupKind kind : {PickupKind::kMoney, PickupKind::kCollectible}) {
        EXPECT_EQ(nearby.count(kind), 1u) << sim::KindName(kind) << " within range";
        EXPECT_EQ(faraway.count(kind), 1u) << sim::KindName(kind) << " out of range";
    }
    // Each axis must be the longest for some coloured pickup with a box.
    EXPECT_EQ(axes, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(placings.size(), 2u);
    EXPECT_EQ(conditions.size(), 5u);
}

}  // namespace
