/*
 * Fills every pickup slot with an object whose kind, model, place and matrix follow from the slot
 * number alone, so each build lays out the same world. The slot modulo eight picks the kind; the
 * slot divided by eight, the turn, steps through that kind's models. The object is tied to its
 * slot and its pointer goes into the list for its kind, which tells a test what to expect of it.
 */
#include "full_world.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

enum class Kind { kCollectible, kMoney, kColouredMatrix, kColouredPlain, kDefaultColour, kCentred };

// The kinds in turn, coloured ones twice as often, so that every kind fills many slots.
constexpr Kind kKindCycle[] = {Kind::kCollectible,    Kind::kColouredMatrix, Kind::kMoney,
                               Kind::kColouredPlain,  Kind::kCentred,        Kind::kDefaultColour,
                               Kind::kColouredMatrix, Kind::kColouredPlain};

constexpr std::uint16_t kCollectibleModels[] = {953, 954, 2782};
constexpr std::uint16_t kMoneyModel = 1212;
constexpr std::uint16_t kColouredModels[] = {349, 372, 358, 346, 355, 342, 359, 365, 366, 1242};
constexpr std::uint16_t kDefaultColourModels[] = {1210, 1550};
constexpr std::uint16_t kCentredModels[] = {1239, 1240, 1241, 1247, 1272, 1273, 1274, 1275};

template <std::size_t N>
std::uint16_t Pick(const std::uint16_t (&models)[N], int index) {
    // The index wraps round the list and must not be negative: with ten coloured models, index 12
    // gives entry 2, model 358.
    return models[static_cast<std::size_t>(index) % N];
}

// Inside the collectible range of 14 around the camera at the origin, all around it.
CVector Near(int slot) {
    const double angle = static_cast<double>(slot) * 0.7;
    // The distance runs from 2 to 12, which with the height of 0.5 is at most about 12.01 from the
    // origin.
    const float distance = 2.0f + static_cast<float>(slot % 11);
    return {distance * static_cast<float>(std::cos(angle)),
            distance * static_cast<float>(std::sin(angle)), 0.5f};
}

karvo::MatrixSpec TurnedMatrix(int slot, const CVector& translation) {
    // A turn about the z axis by 0.37 radians a slot; the rows keep unit length, so the matrix
    // does not scale.
    const double heading = static_cast<double>(slot) * 0.37;
    const float c = static_cast<float>(std::cos(heading));
    const float s = static_cast<float>(std::sin(heading));
    karvo::MatrixSpec matrix;
    matrix.row0 = {c, s, 0.0f};
    matrix.row1 = {-s, c, 0.0f};
    matrix.row2 = {0.0f, 0.0f, 1.0f};
    matrix.translation = translation;
    return matrix;
}

// Boxes longest along x, y or z by model, so that every axis gets its row.
void GiveBox(std::uint16_t model) {
    // Half the box's length: model 1212 leaves 2 by 5 and 0 by 3, so its box reaches 1.0 each way
    // along x. The size rests on the model alone, so giving it again for another object of that
    // model changes nothing.
    const float longSide = 0.4f + static_cast<float>(model % 5) * 0.3f;
    const CVector half = model % 3 == 0   ? CVector{longSide, 0.1f, 0.1f}
                         : model % 3 == 1 ? CVector{0.1f, longSide, 0.1f}
                                          : CVector{0.1f, 0.1f, longSide};
    karvo::SetModel(model, {true, {-half.x, -half.y, -half.z}, {half.x, half.y, half.z}});
}

}  // namespace

FullWorld BuildFullWorld() {
    karvo::ResetWorld();
    FullWorld world;
    for (int slot = 0; slot < karvo::kPickupCount; ++slot) {
        const Kind kind = kKindCycle[static_cast<std::size_t>(slot) % std::size(kKindCycle)];
        // Slot 17 is entry 1 of turn 2: a coloured object with a matrix, model 358.
        const int turn = slot / static_cast<int>(std::size(kKindCycle));
        karvo::ObjectSpec description;
        description.position = Near(slot);
        description.heading = static_cast<float>(slot) * 0.1f;
        switch (kind) {
            case Kind::kCollectible:
                description.modelId = Pick(kCollectibleModels, turn);
                break;
            case Kind::kMoney:
                description.modelId = kMoneyModel;
                break;
            case Kind::kColouredMatrix:
                description.modelId = Pick(kColouredModels, turn);
                description.hasMatrix = true;
                description.matrix = TurnedMatrix(slot, description.position);
                break;
            case Kind::kColouredPlain:
                description.modelId = Pick(kColouredModels, turn + 5);
                // Five entries ahead, half the list, so that a turn's plain objects differ in
                // model from its objects with a matrix.
                break;
            case Kind::kDefaultColour:
                description.modelId = Pick(kDefaultColourModels, turn);
                // Model and matrix both alternate with the turn: 1210 always has the matrix and
                // 1550 never does.
                description.hasMatrix = turn % 2 == 0;
                description.matrix = TurnedMatrix(slot, description.position);
                break;
            case Kind::kCentred:
                description.modelId = Pick(kCentredModels, turn);
                break;
        }
        GiveBox(description.modelId);
        const karvo::Object* object = karvo::AddObject(description);
        karvo::PickupSpec pickup;
        pickup.object = object;
        karvo::SetPickup(slot, pickup);
        switch (kind) {
            case Kind::kCollectible:
                world.collectibles.push_back(object);
                break;
            case Kind::kMoney:
                world.money.push_back(object);
                break;
            case Kind::kCentred:
                world.centred.push_back(object);
                break;
            // The three coloured kinds, default colour included, share one list.
            default:
                world.coloured.push_back(object);
                break;
        }
    }
    return world;
}
