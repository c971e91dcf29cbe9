// The collectible and money glows: their call arguments, the pulse with the clock and
// the object's address, the fade with distance and the range limits.
#include "glow_test.h"

#include <algorithm>
#include <cmath>

namespace {

using PulseGlowTest = GlowTest;

struct ColumnsCase {
    const char* name;
    std::uint16_t model;
    std::uint8_t intensity;
    float scale;
    // Both types are set in each row and differ, so a glow that read the other kind's setting
    // would show the wrong corona type.
    int collectType;
    int moneyType;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    float size;
    // What is left of the int setting after narrowing to a byte: 0x1234 gives 0x34, and -3 gives
    // 256 - 3 = 253.
    unsigned char coronaType;
};

void PrintTo(const ColumnsCase& c, std::ostream* out) {
    *out << c.name;
}

class ColumnsTest : public GlowTest, public ::testing::WithParamInterface<ColumnsCase> {};

TEST_P(ColumnsTest, CoronaAndShadowCarryEveryValueOfTheirColumns) {
    const ColumnsCase& c = GetParam();
    nPickupCoronaIntensity = c.intensity;
    fCoronaScale = c.scale;
    nCollectCoronaType = c.collectType;
    nMoneyCoronaType = c.moneyType;
    const std::uintptr_t object = AddPickup(0, c.model, {0.0f, 0.0f, 0.0f});
    // Step 512 is the peak of the pulse for an object at address phase 0, hence the rows' 254 for
    // grey and 31 for green.
    world_->SetClock(512);
    GlowSlot(0);

    ASSERT_EQ(Events(), (std::vector<std::string>{"RegisterCorona", "StoreStaticShadow"}));
    CVector* at = SimplePosition(object);
    // The literals are the same for both kinds of glow; only colour, intensity, size and type come
    // from the row. Position is matched by address, the remaining floats by their bits.
    EXPECT_TRUE(
        SameCall(g_host.coronas[0],
                 {object, nullptr, c.red,        c.green, c.blue, c.intensity, at, {0, 0, 0},
                  c.size, 40.0f,   c.coronaType, 0,       0,      0,           0,  0.0f,
                  false,  1.5f,    false,        15.0f,   false,  false}));
    // The shadow takes the corona's colour but not its intensity: the 16 stays while the setting
    // goes from 77 to 201. The size does not follow fCoronaScale either.
    EXPECT_TRUE(SameCall(g_host.shadows[0], {object,
                                             2,
                                             world_->ShadowTexture(),
                                             at,
                                             {0, 0, 0},
                                             2.0f,
                                             0.0f,
                                             0.0f,
                                             -2.0f,
                                             16,
                                             c.red,
                                             c.green,
                                             c.blue,
                                             4.0f,
                                             1.0f,
                                             40.0f,
                                             false,
                                             0.0f}));
}

// Only the low byte of a corona type reaches the host; the other kind's type must not.
INSTANTIATE_TEST_SUITE_P(
    Rows, ColumnsTest,
    ::testing::Values(ColumnsCase{"Collectible", kCollectible, 77, 1.25f, 0x1234, 5, 254, 254, 254,
                                  1.25f * 0.6f, 0x34},
                      ColumnsCase{"Money", kMoney, 201, 0.2f, 5, -3, 0, 31, 0, 0.2f * 0.25f, 253}),
    [](const auto& info) { return std::string(info.param.name); });

// The two bytes serve only as distinct addresses. The texture is swapped between two passes over
// the same slot, so a pointer kept from the first pass would turn up in the second shadow.
TEST_F(PulseGlowTest, ShadowTextureIsReadAtEachCall) {
    AddPickup(0, kCollectible);
    unsigned char first = 0;
    unsigned char second = 0;
    world_->SetShadowTexture(reinterpret_cast<RwTexture*>(&first));
    GlowSlot(0);
    world_->SetShadowTexture(reinterpret_cast<RwTexture*>(&second));
    GlowSlot(0);
    ASSERT_EQ(g_host.shadows.size(), 2u);
    EXPECT_EQ(g_host.shadows[0].texture, reinterpret_cast<RwTexture*>(&first));
    EXPECT_EQ(g_host.shadows[1].texture, reinterpret_cast<RwTexture*>(&second));
}

struct BrightnessCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores; a distance of 3.5 is therefore written D3_5.
    const char* name;
    std::uint16_t model;
    CVector position;  // the camera stands at the origin
    std::uint32_t k;   // pulse step, 0 ... 2047
    int expected;      // grey level for collectibles, green for money
};

void PrintTo(const BrightnessCase& c, std::ostream* out) {
    *out << c.name;
}

class BrightnessTest : public GlowTest, public ::testing::WithParamInterface<BrightnessCase> {};

// The corona and the shadow carry the same level. The object sits at address phase 0,
// so the clock is the pulse step.
TEST_P(BrightnessTest, FollowsClockAndDistance) {
    const BrightnessCase& c = GetParam();
    AddPickup(0, c.model, c.position);
    world_->SetClock(c.k);
    GlowSlot(0);
    ASSERT_EQ(g_host.coronas.size(), 1u);
    ASSERT_EQ(g_host.shadows.size(), 1u);
    const CoronaCall& corona = g_host.coronas[0];
    const ShadowCall& shadow = g_host.shadows[0];
    EXPECT_EQ(corona.green, c.expected);
    EXPECT_EQ(shadow.green, c.expected);
    // Money glows in green alone, so its red and blue must be 0; a collectible has the same level
    // in all three channels.
    const int otherChannels = c.model == kMoney ? 0 : c.expected;
    EXPECT_EQ(corona.red, otherChannels);
    EXPECT_EQ(corona.blue, otherChannels);
    EXPECT_EQ(shadow.red, otherChannels);
    EXPECT_EQ(shadow.blue, otherChannels);
}

// The fade is linear, 1 - d / 14, and the result is cut to an integer only at the end. At the
// peak, d = 3.5 leaves three quarters and gives 191; three quarters of the already cut 254 would
// be 190.5 and give 190. At k = 0, d = 7 leaves half of a level just above 127, which is cut to
// 63.
INSTANTIATE_TEST_SUITE_P(
    Collectible, BrightnessTest,
    ::testing::Values(
        BrightnessCase{"AtCameraK0", kCollectible, {0.0f, 0.0f, 0.0f}, 0, 127},
        BrightnessCase{"AtCameraPeakK512", kCollectible, {0.0f, 0.0f, 0.0f}, 512, 254},
        BrightnessCase{"AtCameraK100", kCollectible, {0.0f, 0.0f, 0.0f}, 100, 165},
        BrightnessCase{"AtCameraK1024", kCollectible, {0.0f, 0.0f, 0.0f}, 1024, 127},
        BrightnessCase{"AtCameraTroughK1537", kCollectible, {0.0f, 0.0f, 0.0f}, 1537, 0},
        BrightnessCase{"AtCameraK2047", kCollectible, {0.0f, 0.0f, 0.0f}, 2047, 126},
        BrightnessCase{"D3_5K100", kCollectible, {3.5f, 0.0f, 0.0f}, 100, 124},
        BrightnessCase{"D3_5K512", kCollectible, {3.5f, 0.0f, 0.0f}, 512, 191},
        BrightnessCase{"D7K512", kCollectible, {7.0f, 0.0f, 0.0f}, 512, 127},
        BrightnessCase{"D13_75K512", kCollectible, {13.75f, 0.0f, 0.0f}, 512, 4},
        // Just above an integer: exact 1/14 in place of its float value gives 99.
        BrightnessCase{"D3_59K18", kCollectible, {3.593695640563965f, 0.0f, 0.0f}, 18, 100},
        BrightnessCase{"Model954", 954, {7.0f, 0.0f, 0.0f}, 0, 63},
        // At a byte's edge: a fused multiply-add in the distance gives 24,
        // a distance in double precision 11.
        BrightnessCase{
            "FusedDistanceK544", kCollectible, {8.95265102f, 1.10167158f, 8.91062069f}, 544, 23},
        BrightnessCase{
            "DoubleDistanceK640", kCollectible, {8.03703403f, 7.89009905f, 7.20909262f}, 640, 10},
        BrightnessCase{"Model2782", 2782, {7.0f, 0.0f, 0.0f}, 0, 63}),
    [](const auto& info) { return std::string(info.param.name); });

// Money fades over 20 units and, unlike a collectible, does not go dark at the trough: the level
// there is still 6. At d = 5 three quarters remain, so a peak just under 32 becomes 23 and the
// trough becomes 4.
INSTANTIATE_TEST_SUITE_P(
    Money, BrightnessTest,
    ::testing::Values(
        BrightnessCase{"AtCameraK0", kMoney, {0.0f, 0.0f, 0.0f}, 0, 19},
        BrightnessCase{"AtCameraPeakK512", kMoney, {0.0f, 0.0f, 0.0f}, 512, 31},
        BrightnessCase{"AtCameraTroughK1537", kMoney, {0.0f, 0.0f, 0.0f}, 1537, 6},
        BrightnessCase{"AtCameraK100", kMoney, {0.0f, 0.0f, 0.0f}, 100, 23},
        BrightnessCase{"D5K512", kMoney, {5.0f, 0.0f, 0.0f}, 512, 23},
        BrightnessCase{"D5K1537", kMoney, {5.0f, 0.0f, 0.0f}, 1537, 4},
        BrightnessCase{"D19_5K512", kMoney, {19.5f, 0.0f, 0.0f}, 512, 0},
        // Just above an integer: exact 0.2 or 0.05 in place of their float values
        // give one less.
        BrightnessCase{"D13_45K137", kMoney, {13.448121070861816f, 0.0f, 0.0f}, 137, 8},
        BrightnessCase{"D7_87K407", kMoney, {7.874539852142334f, 0.0f, 0.0f}, 407, 19},
        // At a byte's edge: a fused multiply-add in the distance gives 2, a
        // distance in double precision 6.
        BrightnessCase{
            "FusedDistanceK631", kMoney, {12.9423904f, 11.9898357f, 6.24817228f}, 631, 1},
        BrightnessCase{
            "DoubleDistanceK668", kMoney, {11.4710093f, 11.2154427f, 1.00664425f}, 668, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The edge rows above hold only while their distance depends on its rounding: each
// product rounded on its own, in single precision, gives another value than a fused
// multiply-add in either order or a sum in double precision.
TEST(DistanceEdgeRows, DistanceDependsOnHowItIsRounded) {
    // The same positions as in the FusedDistance and DoubleDistance rows above, collectibles
    // first. A position changed there has to be changed here too, or this check no longer vouches
    // for it.
    const CVector rows[] = {{8.95265102f, 1.10167158f, 8.91062069f},
                            {8.03703403f, 7.89009905f, 7.20909262f},
                            {12.9423904f, 11.9898357f, 6.24817228f},
                            {11.4710093f, 11.2154427f, 1.00664425f}};
    // Goes with rows by index: true means the row must react to a fused multiply-add, false that
    // it must react to double precision.
    const bool fusedRows[] = {true, false, true, false};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const CVector& p = rows[i];
        // Stored one by one, so that this file's own compiler cannot fuse them either.
        volatile float xx = p.x * p.x;
        volatile float yy = p.y * p.y;
        volatile float zz = p.z * p.z;
        // With this sum stored as well, only one addition and the square root remain below, and no
        // product is left to fuse. x and y are added first, z last.
        volatile float xy = xx + yy;
        const float unfused = std::sqrt(xy + zz);
        if (fusedRows[i]) {
            // A compiler may fuse either the x or the y product into the first sum, so both forms
            // must differ from the plain result.
            EXPECT_NE(std::sqrt(std::fma(p.z, p.z, std::fma(p.x, p.x, yy))), unfused);
            EXPECT_NE(std::sqrt(std::fma(p.z, p.z, std::fma(p.y, p.y, xx))), unfused);
        } else {
            const double x = static_cast<double>(p.x);
            const double y = static_cast<double>(p.y);
            const double z = static_cast<double>(p.z);
            const double exact = std::sqrt((x * x + y * y) + z * z);
            // Narrowed to float before comparing; otherwise the extra digits of the double alone
            // would make the values differ.
            EXPECT_NE(static_cast<float>(exact), unfused);
        }
    }
}

TEST_F(PulseGlowTest, NoClockValueReachesFullBrightness) {
    AddPickup(0, kCollectible);
    AddPickup(1, kMoney);
    int brightestGrey = 0;
    int brightestGreen = 0;
    // The step is taken modulo 2048, so this many consecutive clocks visit each step once,
    // whatever the objects' addresses.
    for (std::uint32_t clock = 0; clock < 2048; ++clock) {
        world_->SetClock(clock);
        g_host.Clear();
        GlowSlot(0);
        GlowSlot(1);
        ASSERT_EQ(g_host.coronas.size(), 2u);
        brightestGrey = std::max<int>(brightestGrey, g_host.coronas[0].red);
        brightestGreen = std::max<int>(brightestGreen, g_host.coronas[1].green);
    }
    // Equality checks both sides: the peak is reached, and 255 for grey or 32 for green never is.
    EXPECT_EQ(brightestGrey, 254);
    EXPECT_EQ(brightestGreen, 31);
}

struct RangeCase {
    const char* name;
    std::uint16_t model;
    CVector position;
    bool glows;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << c.name;
}

class RangeTest : public GlowTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, GlowsOnlyStrictlyInsideItsRange) {
    const RangeCase& c = GetParam();
    AddPickup(0, c.model, c.position);
    // The pulse is at its peak, so the level 0 checked at the edge comes from the distance and not
    // from a dark moment of the pulse.
    world_->SetClock(512);
    GlowSlot(0);
    if (!c.glows) {
        EXPECT_TRUE(Events().empty());
        return;
    }
    // Both calls are still made although the colour has faded to 0: the range decides whether the
    // host is called, not the brightness.
    ASSERT_EQ(Events(), (std::vector<std::string>{"RegisterCorona", "StoreStaticShadow"}));
    EXPECT_EQ(g_host.coronas[0].green, 0);  // at the edge the glow has faded out
}

// nextafter gives the largest float below the limit, which must still glow, while the limit itself
// must not. Money at 19.5 lies beyond the collectible range of 14, so the two limits cannot be
// shared.
INSTANTIATE_TEST_SUITE_P(
    Rows, RangeTest,
    ::testing::Values(
        RangeCase{"CollectibleAt14", kCollectible, {14.0f, 0.0f, 0.0f}, false},
        RangeCase{
            "CollectibleJustInside14", kCollectible, {std::nextafter(14.0f, 0.0f), 0, 0}, true},
        RangeCase{"CollectibleAt14AlongZ", kCollectible, {0.0f, 0.0f, -14.0f}, false},
        // (dx*dx + dy*dy) + dz*dz gives exactly 14 here; adding in another order gives less.
        RangeCase{"CollectibleSumOrderDecides",
                  kCollectible,
                  {1.8810994625091553f, 11.756488800048828f, 7.365218162536621f},
                  false},
        RangeCase{"MoneyAt20", kMoney, {0.0f, 20.0f, 0.0f}, false},
        RangeCase{"MoneyJustInside20", kMoney, {0.0f, std::nextafter(20.0f, 0.0f), 0}, true},
        RangeCase{"MoneyBeyondCollectibleRange", kMoney, {0.0f, 0.0f, 19.5f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PulseGlowTest, SwitchesTurnTheirGlowOffAndOnlyTheirs) {
    AddPickup(0, kCollectible);
    AddPickup(1, kMoney);
    bDoCollectiblesGlowing = false;
    GlowSlot(0);
    GlowSlot(1);
    ASSERT_EQ(g_host.coronas.size(), 1u);
    // The size tells which glow is left: factor 0.25 is money, 0.6 the collectible.
    EXPECT_EQ(g_host.coronas[0].size, fCoronaScale * 0.25f);

    g_host.Clear();
    bDoCollectiblesGlowing = true;
    bDoMoneyGlowing = false;
    GlowSlot(0);
    GlowSlot(1);
    ASSERT_EQ(g_host.coronas.size(), 1u);
    EXPECT_EQ(g_host.coronas[0].size, fCoronaScale * 0.6f);
}

TEST_F(PulseGlowTest, PulseIsShiftedByTheObjectAddressEvenWithoutRandomGlowing) {
    bRandomPickupsGlowing = false;
    // Phase 0x600 = 1536: with the clock at 2048 - 1536 + 512 the pulse step is 512.
    AddPickupAt(0x10600, 0, kCollectible);
    AddPickupAt(0x20000, 1, kCollectible);
    world_->SetClock(1024);
    GlowSlot(0);
    GlowSlot(1);
    ASSERT_EQ(g_host.coronas.size(), 2u);
    EXPECT_EQ(g_host.coronas[0].red, 254);  // k = (1024 + 1536) & 0x7FF = 512
    EXPECT_EQ(g_host.coronas[1].red, 127);  // k = 1024
}

// Only the low 11 bits of an address count: 0x10300 and 0x10B00 both leave 0x300, while 0x10700
// leaves 0x700, half a period away. The clock 0xFFFFFF00 makes the 32-bit sum wrap, which does no
// harm because 2048 divides 2^32.
TEST_F(PulseGlowTest, AddressesThatDifferBy2048PulseInStep) {
    AddPickupAt(0x10300, 0, kMoney);
    AddPickupAt(0x10B00, 1, kMoney);
    AddPickupAt(0x10700, 2, kMoney);
    for (const std::uint32_t clock : {0u, 333u, 1500u, 0xFFFFFF00u}) {
        g_host.Clear();
        world_->SetClock(clock);
        GlowSlot(0);
        GlowSlot(1);
        GlowSlot(2);
        ASSERT_EQ(g_host.coronas.size(), 3u);
        EXPECT_EQ(g_host.coronas[0].green, g_host.coronas[1].green) << "clock " << clock;
    }
    // 512 - 768 is -256, which as an unsigned clock is 0xFFFFFF00. Adding 0x300 wraps round to
    // 512, the peak; adding 0x700 gives 1536, the trough.
    world_->SetClock(512 - 0x300);  // k = 512 for the first two, 1536 for the third
    g_host.Clear();
    GlowSlot(0);
    GlowSlot(2);
    EXPECT_EQ(g_host.coronas[0].green, 31);
    // Slot 1 was not run this time, so index 1 holds the corona of slot 2.
    EXPECT_EQ(g_host.coronas[1].green, 6);
}

}  // namespace
