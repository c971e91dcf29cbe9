#include "startup_world.h"

#include "fuzz_check.h"
#include "karvo_world.h"

#include <cstdint>

namespace fuzz {
namespace {

enum class Placement { kSimple, kMatrix };

struct PickupPlan {
    std::uint16_t modelId;
    CVector position;
    Placement placement;
};

// One model of each category that has a key, then money, a collectible, centred-only
// icons and a model with no colour of its own; spread from beside the camera to far off.
const PickupPlan kPickups[] = {
    {331, {1.0f, 0.0f, 0.0f}, Placement::kSimple},       // melee
    {342, {0.0f, 2.0f, 0.5f}, Placement::kMatrix},       // throwable
    {346, {-3.0f, 0.0f, 0.0f}, Placement::kSimple},      // handgun
    {349, {10.0f, 20.0f, 3.0f}, Placement::kMatrix},     // shotgun
    {352, {0.0f, -6.0f, 0.0f}, Placement::kSimple},      // submachine
    {355, {8.0f, 8.0f, 0.0f}, Placement::kMatrix},       // assault
    {358, {-15.0f, 0.0f, 1.0f}, Placement::kSimple},     // sniper
    {359, {0.0f, 30.0f, 0.0f}, Placement::kMatrix},      // heavy
    {366, {2.0f, 2.0f, 2.0f}, Placement::kSimple},       // misc
    {365, {-2.0f, -2.0f, 0.0f}, Placement::kSimple},     // special
    {321, {5.0f, -5.0f, 0.0f}, Placement::kMatrix},      // gift
    {1240, {-4.0f, 0.0f, 0.0f}, Placement::kSimple},     // health, centred only
    {1242, {4.0f, 1.0f, 0.0f}, Placement::kSimple},      // armour
    {1273, {12.0f, 0.0f, 0.0f}, Placement::kSimple},     // property for sale
    {1272, {0.0f, 12.0f, 0.0f}, Placement::kSimple},     // property locked
    {1239, {-6.0f, 6.0f, 0.0f}, Placement::kSimple},     // yellow, centred only
    {1212, {0.0f, 5.0f, 0.0f}, Placement::kSimple},      // money
    {1212, {0.0f, 150.0f, 0.0f}, Placement::kSimple},    // money out of reach
    {953, {3.0f, 0.0f, 0.0f}, Placement::kMatrix},       // collectible
    {953, {0.0f, 0.0f, 13.5f}, Placement::kSimple},      // collectible at the edge
    {1550, {-1.0f, -1.0f, 0.0f}, Placement::kMatrix},    // no category of its own
    {356, {500.0f, 500.0f, 50.0f}, Placement::kSimple},  // far away
};

struct BoxPlan {
    std::uint16_t modelId;
    karvo::ModelSpec description;
};

// Longest along each axis in turn, a flat one, an inverted one and one without a box;
// the other models have no model-info record at all.
const BoxPlan kBoxes[] = {
    {331, {true, {-1.0f, -0.1f, -0.1f}, {1.0f, 0.1f, 0.1f}}},
    {342, {true, {-0.2f, -0.3f, -0.2f}, {0.2f, 0.3f, 0.2f}}},
    {346, {true, {-0.1f, -0.1f, -0.5f}, {0.1f, 0.1f, 0.5f}}},
    {349, {true, {-0.5f, -1.0f, -0.1f}, {0.5f, 2.0f, 0.1f}}},
    {352, {true, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
    {355, {true, {1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -1.0f}}},
    {358, {false, {}, {}}},
    {359, {true, {-3.0f, -0.5f, -0.5f}, {3.0f, 0.5f, 0.5f}}},
    {321, {true, {-0.25f, -0.25f, -0.25f}, {0.25f, 0.25f, 0.25f}}},
    {1550, {true, {-0.4f, -0.4f, 0.0f}, {0.4f, 0.4f, 0.9f}}},
};

void Place(int slot, const karvo::ObjectSpec& object, std::uint8_t glowByte, std::uint8_t flags) {
    karvo::PickupSpec pickup;
    pickup.object = karvo::AddObject(object);
    pickup.glowByte = glowByte;
    pickup.flags = flags;
    Require(pickup.object != nullptr && karvo::SetPickup(slot, pickup),
            "the stand-in game holds the start-up world");
}

karvo::ObjectSpec ObjectFor(const PickupPlan& plan) {
    karvo::ObjectSpec object;
    object.modelId = plan.modelId;
    object.position = plan.position;
    object.heading = 0.5f;
    if (plan.placement == Placement::kMatrix) {
        object.hasMatrix = true;
        object.matrix.row0 = {0.0f, 1.0f, 0.0f};
        object.matrix.row1 = {-1.0f, 0.0f, 0.0f};
        object.matrix.translation = plan.position;
    }
    return object;
}

}  // namespace

void BuildStartupWorld() {
    int slot = 0;
    for (const PickupPlan& plan : kPickups) {
        Place(slot, ObjectFor(plan), 1, 0x08);
        slot += 7;  // spread over the table, as the game does
    }
    const karvo::ObjectSpec shotgun = ObjectFor(kPickups[3]);
    Place(600, shotgun, 0, 0x08);  // no coloured glow
    Place(610, shotgun, 1, 0x09);  // collected
    Place(615, shotgun, 1, 0x00);  // not visible
    karvo::ObjectSpec removed = shotgun;
    removed.objectState = -1;
    Place(619, removed, 1, 0x08);

    for (const BoxPlan& box : kBoxes) {
        Require(karvo::SetModel(box.modelId, box.description) != nullptr,
                "the stand-in game holds the model boxes");
    }
    karvo::SetCameraPosition({0.0f, 0.0f, 0.0f});
}

}  // namespace fuzz
