/*
 * Fills a world in memory with repeatable pickups, so that different runs measure the same work.
 * Each fill clears the slots, then has Place write an object, perhaps a matrix, a model box and
 * the pickup record. The random values in Place depend on the slot alone, while kind and variant
 * choose the model. Install must come before a frame runs, because it points the host globals at
 * this world. PlaceOf goes the other way, from address to slot.
 */
#include "bench_world.h"

#include "host/host_records.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <numeric>
#include <utility>

namespace {

struct MixShare {
    PickupKind kind;
    int count;
};

// Most pickups lying in a city are weapons and the like; collectibles and money are
// scattered over the map, so only a few of them are near the camera.
constexpr MixShare kRealisticMix[] = {
    {PickupKind::kColouredMatrix, 300}, {PickupKind::kColouredPlain, 100},
    {PickupKind::kDefaultColoured, 40}, {PickupKind::kCentred, 60},
    {PickupKind::kCollectible, 14},     {PickupKind::kFarCollectible, 56},
    {PickupKind::kMoney, 10},           {PickupKind::kFarMoney, 40},
};
// FillRealisticMix writes one entry per counted pickup with no bounds check, so a larger sum would
// overrun its array, and a smaller one would leave slots at the zero kind, kCollectible. The
// shares give 300 + 100 + 40 + 60 + 14 + 56 + 10 + 40 = 620.
static_assert(std::accumulate(std::begin(kRealisticMix), std::end(kRealisticMix), 0,
                              [](int sum, const MixShare& share) { return sum + share.count; }) ==
              host_locations::kPickupCount);

constexpr std::uint16_t kColouredModels[] = {
    372, 352, 353, 358, 357, 326, 331, 333, 335, 338, 339, 341, 334, 321, 322,
    323, 324, 325, 337, 336, 346, 347, 348, 349, 350, 351, 355, 356, 342, 343,
    344, 359, 360, 361, 362, 363, 365, 367, 368, 369, 370, 366, 371, 1242};
constexpr std::uint16_t kDefaultColourModels[] = {1210, 1279, 1550, 1580, 2061};
constexpr std::uint16_t kCentredModels[] = {1239, 1240, 1241, 1247, 1253, 1254, 1313,
                                            1274, 1275, 1272, 1273, 1314, 1277};
constexpr std::uint16_t kCollectibleModels[] = {953, 954, 2782};
constexpr std::uint16_t kMoneyModel = 1212;

constexpr CVector kCameraPosition = {100.0f, -200.0f, 15.0f};
constexpr std::uint8_t kActiveFlags = 0x08;

// Wraps the variant round the table, so a slot number can serve as one: variant 4 among three
// collectible models gives index 1, model 954.
template <std::size_t N>
std::uint16_t Pick(const std::uint16_t (&models)[N], int variant) {
    return models[static_cast<std::size_t>(variant) % N];
}

// A fixed sequence, so that every run sees the same world; rand() is left to the pass.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : state_(seed) {}

    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Uniform in [low, high).
    float Between(float low, float high) {
        return low + (high - low) * static_cast<float>(Next() % 65536u) / 65536.0f;
    }

private:
    std::uint32_t state_;
};

// A point at the given distance from the camera, in a direction set by the variant.
CVector AroundCamera(float distance, int variant) {
    // Steps of about 137.5 degrees spread consecutive variants round the camera. The distance is
    // horizontal and the point lies 1 below the camera, so 13 becomes sqrt(169 + 1), about 13.04,
    // in space.
    const double angle = static_cast<double>(variant) * 2.399963;
    return {kCameraPosition.x + distance * static_cast<float>(std::cos(angle)),
            kCameraPosition.y + distance * static_cast<float>(std::sin(angle)),
            kCameraPosition.z - 1.0f};
}

}  // namespace

void BenchWorld::Install() {
    HostWorld::Install();
    SetClock(kClock);
    SetCamera(kCameraPosition);
}

void BenchWorld::Clear() {
    ClearPickups();
    std::memset(objects_.data(), 0, sizeof objects_);
    std::memset(matrices_.data(), 0, sizeof matrices_);
}

void BenchWorld::FillRealisticMix() {
    Clear();
    std::array<PickupKind, host_locations::kPickupCount> kinds{};
    std::size_t next = 0;
    for (const MixShare& share : kRealisticMix) {
        for (int i = 0; i < share.count; ++i) {
            kinds[next++] = share.kind;
        }
    }
    // The host's table holds the kinds in no particular order.
    Sequence sequence(12345u);
    // Swaps each entry with one at or before it, itself included: for i = 619 the partner is 0 to
    // 619. The fixed seed repeats the order on every fill.
    for (std::size_t i = kinds.size() - 1; i > 0; --i) {
        std::swap(kinds[i], kinds[sequence.Next() % (i + 1)]);
    }
    for (int slot = 0; slot < host_locations::kPickupCount; ++slot) {
        Place(slot, kinds[static_cast<std::size_t>(slot)], slot);
    }
}

void BenchWorld::FillInactive() {
    Clear();
    for (int slot = 0; slot < host_locations::kPickupCount; ++slot) {
        if (slot % 3 == 0) {
            continue;  // never used: a zeroed record
        }
        // Place makes a complete active pickup; the SetPickup below keeps its object and replaces
        // only the flags, so slot 1 ends with 0x09 and slot 2 with 0x00.
        Place(slot, PickupKind::kColouredMatrix, slot);
        // Collected (bit 0 set) or hidden (bit 3 clear).
        const std::uintptr_t object = host::PickupObject(Pickup(slot));
        SetPickup(slot, object, 1, static_cast<std::uint8_t>(slot % 3 == 1 ? 0x09 : 0x00));
    }
}

std::optional<BenchWorld::SlotPlace> BenchWorld::PlaceOf(std::uintptr_t address) const {
    const auto objects = reinterpret_cast<std::uintptr_t>(objects_.data());
    const auto matrices = reinterpret_cast<std::uintptr_t>(matrices_.data());
    // The lower bound is tested first, since the unsigned subtraction would wrap for a smaller
    // address. An address 20 bytes into the third object gives slot 2, offset 20.
    if (address >= objects && address - objects < sizeof objects_) {
        const std::size_t at = address - objects;
        return SlotPlace{at / sizeof(ObjectRecord), false, at % sizeof(ObjectRecord)};
    }
    if (address >= matrices && address - matrices < sizeof matrices_) {
        const std::size_t at = address - matrices;
        return SlotPlace{at / sizeof(MatrixRecord), true, at % sizeof(MatrixRecord)};
    }
    return std::nullopt;
}

void BenchWorld::FillSingle(PickupKind kind) {
    Clear();
    Place(0, kind, 0);
}

void BenchWorld::Place(int slot, PickupKind kind, int variant) {
    // Seeding by slot, modulo 2^32, makes a refilled slot repeat its values. The draws keep a
    // fixed order: x, y, z, a distance for the near kinds, then the heading. The braces guarantee
    // left-to-right evaluation for x, y and z, which function arguments would not.
    Sequence sequence(static_cast<std::uint32_t>(slot) * 2654435761u + 1u);
    std::uint16_t model = 0;
    CVector position = {sequence.Between(-1500.0f, 1500.0f), sequence.Between(-1500.0f, 1500.0f),
                        sequence.Between(0.0f, 40.0f)};
    bool hasMatrix = false;
    switch (kind) {
        case PickupKind::kCollectible:
            model = Pick(kCollectibleModels, variant);
            position = AroundCamera(sequence.Between(0.0f, 13.0f), variant);
            break;
        case PickupKind::kFarCollectible:
            model = Pick(kCollectibleModels, variant);
            break;
        case PickupKind::kMoney:
            model = kMoneyModel;
            position = AroundCamera(sequence.Between(0.0f, 19.0f), variant);
            break;
        case PickupKind::kFarMoney:
            model = kMoneyModel;
            break;
        case PickupKind::kColouredMatrix:
            model = Pick(kColouredModels, variant);
            hasMatrix = true;
            break;
        case PickupKind::kColouredPlain:
            model = Pick(kColouredModels, variant);
            break;
        case PickupKind::kDefaultColoured:
            model = Pick(kDefaultColourModels, variant);
            hasMatrix = variant % 2 == 0;
            break;
        case PickupKind::kCentred:
            model = Pick(kCentredModels, variant);
            break;
    }
    const std::size_t index = static_cast<std::size_t>(slot);
    const std::uintptr_t object = reinterpret_cast<std::uintptr_t>(objects_[index].bytes);
    const float heading = sequence.Between(-3.14159f, 3.14159f);
    WriteObject(object, model, position);
    WriteHeading(object, heading);
    if (hasMatrix) {
        // A turn about z by the heading also written to the object, so both describe the same
        // direction.
        const float c = std::cos(heading);
        const float s = std::sin(heading);
        WriteMatrix(object, reinterpret_cast<std::uintptr_t>(matrices_[index].bytes),
                    {{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}, position});
    }
    // Long guns lie along x, some boxes stand upright or lie along y.
    const float length = 0.3f + static_cast<float>(model % 7) * 0.2f;
    const CVector extent = model % 5 == 0   ? CVector{0.3f, 0.3f, length}
                           : model % 5 == 1 ? CVector{0.2f, length, 0.2f}
                                            : CVector{length, 0.2f, 0.15f};
    // For model 372, 372 % 7 = 1 gives length 0.5 and 372 % 5 = 2 lays it along x: x spans -0.25
    // to 0.25, z -0.0375 to 0.1125. Slots sharing a model write the same box.
    SetModelBox(model, {-extent.x * 0.5f, -extent.y * 0.5f, -extent.z * 0.25f},
                {extent.x * 0.5f, extent.y * 0.5f, extent.z * 0.75f});

    SetPickup(slot, object, 1, kActiveFlags);
}
