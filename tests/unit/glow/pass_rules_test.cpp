// The frame hook and the tests every slot passes before any glow: flags, object, object
// state, position source, classification by model.
#include <orvalis/entry_points.h>

#include "glow_test.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

using FrameHookTest = GlowTest;

// A money pickup gives one corona whose id is its object's address, so the recorded ids show which
// slots were visited and in what order. The four slots take both ends of the table, 0 and 619, and
// places between. ProcessGame has to be the first event and appear once, so a pass that ran before
// the host's update, or ran the update twice, fails.
TEST_F(FrameHookTest, RunsTheHostUpdateFirstThenEverySlotInAscendingOrder) {
    bDisableInCutscene = false;
    const int slots[] = {0, 1, 307, 619};
    std::vector<unsigned long long> expectedIds;
    for (const int slot : slots) {
        expectedIds.push_back(AddPickup(slot, kMoney));
    }
    HookOf_ProcessGame();

    const std::vector<std::string> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "ProcessGame");
    EXPECT_EQ(std::count(events.begin(), events.end(), "ProcessGame"), 1);
    std::vector<unsigned long long> ids;
    for (const CoronaCall& call : g_host.coronas) {
        ids.push_back(call.id);
    }
    EXPECT_EQ(ids, expectedIds);
}

// Fills the whole table with objects 0x200 bytes apart, so that each slot has an address of its
// own. The expected 620 is written out instead of taken from kPickupCount, so a change to that
// constant fails here too.
TEST_F(FrameHookTest, ReachesTheLastSlotButNoFurther) {
    bDisableInCutscene = false;
    for (int slot = 0; slot < host_contract::kPickupCount; ++slot) {
        AddPickupAt(0x1000 + static_cast<std::size_t>(slot) * 0x200, slot, kMoney);
    }
    HookOf_ProcessGame();
    EXPECT_EQ(g_host.coronas.size(), 620u);
    EXPECT_EQ(g_host.shadows.size(), 620u);
}

struct CutsceneCase {
    const char* name;
    bool disableInCutscene;
    std::uint8_t cutsceneByte;
    // Expected outcome: the glow is held back only when the switch is on and the cutscene byte is
    // not zero.
    bool glows;
};

// GoogleTest calls this to describe a failing row; without it the parameter would be dumped as raw
// bytes.
void PrintTo(const CutsceneCase& c, std::ostream* out) {
    *out << c.name;
}

class CutsceneRuleTest : public GlowTest, public ::testing::WithParamInterface<CutsceneCase> {};

TEST_P(CutsceneRuleTest, HostUpdateAlwaysRunsGlowOnlyWhenAllowed) {
    const CutsceneCase& c = GetParam();
    bDisableInCutscene = c.disableInCutscene;
    world_->SetCutscene(c.cutsceneByte);
    AddPickup(5, kMoney);
    HookOf_ProcessGame();

    // The whole event list is compared, so a row that must not glow may not even draw a random
    // number, and the host's update is required in both outcomes.
    const std::vector<std::string> expected =
        c.glows ? std::vector<std::string>{"ProcessGame", "RegisterCorona", "StoreStaticShadow"}
                : std::vector<std::string>{"ProcessGame"};
    EXPECT_EQ(Events(), expected);
}

// The 0x80 row has its low bit clear: comparing the byte with 1, or testing bit 0 alone, would
// miss that cutscene.
INSTANTIATE_TEST_SUITE_P(Rows, CutsceneRuleTest,
                         ::testing::Values(CutsceneCase{"SwitchOnCutsceneRunning", true, 1, false},
                                           CutsceneCase{"SwitchOnAnyNonZeroByte", true, 0x80,
                                                        false},
                                           CutsceneCase{"SwitchOnNoCutscene", true, 0, true},
                                           CutsceneCase{"SwitchOffCutsceneRunning", false, 1, true},
                                           CutsceneCase{"SwitchOffNoCutscene", false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SlotCase {
    const char* name;
    std::uint8_t flags;
    bool withObject;
    // Zero and above lets the slot glow, any negative value stops it; the rows try 0, -1 and both
    // ends of the range.
    std::int32_t objectState;
    bool glows;
};

void PrintTo(const SlotCase& c, std::ostream* out) {
    *out << c.name;
}

class SlotRuleTest : public GlowTest, public ::testing::WithParamInterface<SlotCase> {};

// Each kind of glow is tried, so that no kind skips a rule of its own accord.
TEST_P(SlotRuleTest, ProcessesOnlyActiveSlotsWithALiveObject) {
    const SlotCase& c = GetParam();
    for (const std::uint16_t model : {kShotgun, kMoney, kCollectible}) {
        g_host.Clear();
        const std::uintptr_t object = AddPickup(0, model);
        world_->SetObjectState(object, c.objectState);
        // Must come after AddPickup, since it overwrites the slot that call filled with this row's
        // object pointer and flags. The 1 keeps the glow byte set, so the coloured glow is not
        // held back for that reason instead.
        world_->SetPickup(0, c.withObject ? object : 0, 1, c.flags);
        GlowSlot(0);
        EXPECT_EQ(!Events().empty(), c.glows) << "model " << model;
    }
}

// The flag rows amount to (flags & 0x09) == 0x08: bit 3 set and bit 0 clear. 0xF6 | 0x08 is 0xFE,
// everything but bit 0, and glows; 0xF7 & 0xFE is 0xF6, which lacks bit 3 as well, and does not.
INSTANTIATE_TEST_SUITE_P(
    Rows, SlotRuleTest,
    ::testing::Values(SlotCase{"OnlyBit3", 0x08, true, 0, true},
                      SlotCase{"OtherBitsDoNotMatter", 0xF6 | 0x08, true, 0, true},
                      SlotCase{"Bit0AlsoSet", 0x09, true, 0, false},
                      SlotCase{"AllBitsSet", 0xFF, true, 0, false},
                      SlotCase{"Bit3Clear", 0xF7 & 0xFE, true, 0, false},
                      SlotCase{"NoBits", 0x00, true, 0, false},
                      SlotCase{"NullObject", 0x08, false, 0, false},
                      SlotCase{"ObjectStateMinusOne", 0x08, true, -1, false},
                      SlotCase{"ObjectStateMostNegative", 0x08, true, INT_MIN, false},
                      SlotCase{"ObjectStateLargestPositive", 0x08, true, INT_MAX, true}),
    [](const auto& info) { return std::string(info.param.name); });

using GlowByteTest = GlowTest;

// The last argument clears the glow byte. The shotgun then gives no event at all, while money and
// the collectible still register one corona each, so the byte must be tested inside the coloured
// glow and not for every slot.
TEST_F(GlowByteTest, OnlyTheColouredGlowNeedsIt) {
    AddPickup(0, kShotgun, {}, 0);
    AddPickup(1, kMoney, {}, 0);
    AddPickup(2, kCollectible, {}, 0);
    GlowSlot(0);
    EXPECT_TRUE(Events().empty());
    GlowSlot(1);
    GlowSlot(2);
    EXPECT_EQ(g_host.coronas.size(), 2u);
}

struct ModelCase {
    const char* name;
    std::uint16_t model;
    float expectedFarClip;  // 40 for the pulse glows, 65 for the blinking coronas
    // Multiplied by fCoronaScale to give the size. It separates the two pulse glows, which share
    // the far clip 40: 0.6 for collectibles, 0.25 for money.
    float expectedSizeFactor;
};

void PrintTo(const ModelCase& c, std::ostream* out) {
    *out << c.name;
}

class ClassificationTest : public GlowTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ClassificationTest, ModelIdChoosesTheGlow) {
    const ModelCase& c = GetParam();
    bRandomPickupsGlowing = false;
    world_->SetClock(7 * 512);  // outer corona lit, so the first call tells the kind
    AddPickup(0, c.model);
    GlowSlot(0);
    ASSERT_FALSE(g_host.coronas.empty());
    EXPECT_EQ(g_host.coronas[0].farClip, c.expectedFarClip);
    EXPECT_EQ(g_host.coronas[0].size, fCoronaScale * c.expectedSizeFactor);
}

// The neighbours on both sides of each special id are included, so a range test or an id off by
// one shows up. An id that matches none of the four, zero included, gets the blinking coronas.
INSTANTIATE_TEST_SUITE_P(Rows, ClassificationTest,
                         ::testing::Values(ModelCase{"Collectible953", 953, 40.0f, 0.6f},
                                           ModelCase{"Collectible954", 954, 40.0f, 0.6f},
                                           ModelCase{"Collectible2782", 2782, 40.0f, 0.6f},
                                           ModelCase{"Money1212", 1212, 40.0f, 0.25f},
                                           ModelCase{"Coloured952", 952, 65.0f, 0.76f},
                                           ModelCase{"Coloured955", 955, 65.0f, 0.76f},
                                           ModelCase{"Coloured1211", 1211, 65.0f, 0.76f},
                                           ModelCase{"Coloured1213", 1213, 65.0f, 0.76f},
                                           ModelCase{"Coloured2781", 2781, 65.0f, 0.76f},
                                           ModelCase{"Coloured2783", 2783, 65.0f, 0.76f},
                                           ModelCase{"ColouredZero", 0, 65.0f, 0.76f}),
                         [](const auto& info) { return std::string(info.param.name); });

using PositionTest = GlowTest;

// Compares addresses, not coordinates: a pass that handed the host a copy of the position would
// fail even with equal values.
TEST_F(PositionTest, WithoutMatrixTheHostGetsTheSimpleTransformPositionInPlace) {
    const std::uintptr_t object = AddPickup(0, kCollectible, {1.0f, 2.0f, 3.0f});
    GlowSlot(0);
    ASSERT_EQ(g_host.coronas.size(), 1u);
    ASSERT_EQ(g_host.shadows.size(), 1u);
    EXPECT_EQ(g_host.coronas[0].positionAddress, SimplePosition(object));
    EXPECT_EQ(g_host.shadows[0].positionAddress, SimplePosition(object));
}

// At distance 100 the simple transform lies far outside the collectible range of 14, so a corona
// appears only if the distance was taken from the matrix.
TEST_F(PositionTest, WithMatrixTheHostGetsItsTranslationInPlaceAndDistanceUsesIt) {
    // The simple transform is out of range, the matrix translation within it.
    const std::uintptr_t object = AddPickup(0, kCollectible, {100.0f, 0.0f, 0.0f});
    const std::uintptr_t matrix =
        world_->GiveMatrix(object, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.0f, 7.0f, 0.0f}});
    GlowSlot(0);
    ASSERT_EQ(g_host.coronas.size(), 1u);
    // The translation is the fourth row of the matrix, 0x30 bytes from its start.
    CVector* translation = reinterpret_cast<CVector*>(matrix + 0x30);
    EXPECT_EQ(g_host.coronas[0].positionAddress, translation);
    EXPECT_EQ(g_host.shadows[0].positionAddress, translation);
    EXPECT_EQ(g_host.coronas[0].red, 63);  // d = 7: half way to the edge at k = 0
}

TEST_F(PositionTest, DistanceIsFromTheCameraPosition) {
    world_->SetCamera({50.0f, -20.0f, 10.0f});
    AddPickup(0, kCollectible, {50.0f, -13.0f, 10.0f});
    AddPickup(1, kCollectible, {0.0f, 0.0f, 0.0f});
    GlowSlot(0);
    GlowSlot(1);
    ASSERT_EQ(g_host.coronas.size(), 1u);
    // The count alone would not prove the point. Measured from the origin, the second pickup would
    // glow instead of the first, also giving one corona, but at distance 0 and level 127. Measured
    // from the camera, the first is 7 away and gives 63.
    EXPECT_EQ(g_host.coronas[0].red, 63);
}

using NoOutputTest = GlowTest;

// A comparison with NaN is false, so the range test has to be one that must succeed for the glow
// to go on; "stop if the distance is at least the range" would let NaN through. An infinite
// coordinate, negative too, squares to plus infinity and is simply out of range.
TEST_F(NoOutputTest, NonFinitePositionsStopTheDistanceGlowsQuietly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    AddPickup(0, kCollectible, {nan, 0.0f, 0.0f});
    AddPickup(1, kMoney, {0.0f, nan, 0.0f});
    AddPickup(2, kCollectible, {0.0f, 0.0f, inf});
    AddPickup(3, kMoney, {-inf, 0.0f, 0.0f});
    for (int slot = 0; slot < 4; ++slot) {
        GlowSlot(slot);
    }
    EXPECT_TRUE(Events().empty());
}

}  // namespace
