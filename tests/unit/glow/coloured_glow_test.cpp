// The coloured glow: the blinking coronas, shadow and light with every argument, the
// eight-step blink with its flicker draws, centred-only models and the colour lookup.
#include "glow_test.h"

#include <climits>
#include <cstdlib>

namespace {

// Both models get a single centred corona instead of the blinking pair. 1241 is drawn in the
// default grey, 1240 in the health colour.
constexpr std::uint16_t kCentredDefault = 1241;
constexpr std::uint16_t kCentredHealth = 1240;
constexpr std::uint16_t kSubmachine = 372;

constexpr std::uint32_t kStep = 512;  // one blink step of clock

// A clock value inside blink step `step` for an object at address phase 0.
constexpr std::uint32_t ClockAtStep(std::uint32_t step) {
    // The extra 100 keeps the clock off the step's edge: step 5 gives 2660, and 2660 / 512 is
    // still 5.
    return step * kStep + 100;
}

class ColouredGlowTest : public GlowTest {
protected:
    // The four intensities all differ, so a corona that takes the wrong setting fails its
    // comparison. Both corona types are larger than a byte, because the calls are expected to
    // carry the low byte only: 0x10A becomes 10 and 300 becomes 44.
    void SetUp() override {
        GlowTest::SetUp();
        nPickupOuterCoronaIntensity = 11;
        nPickupInnerCoronaIntensity = 22;
        nPickupCenteredCoronaIntensity = 33;
        nPickupCoronaIntensity = 44;
        fCoronaScale = 1.25f;
        nOtherCoronaType = 0x10A;   // low byte 10
        nCenteredCoronaType = 300;  // low byte 44
        bRandomPickupsGlowing = false;
    }

    // The blinking corona of the tables: lit ones in 0.45 of the colour.
    static CoronaCall Blinking(unsigned long long id, CVector* at, const CVector& position,
                               unsigned char red, unsigned char green, unsigned char blue,
                               unsigned char intensity, float size) {
        // The 10 after the 65.0f is the low byte of nOtherCoronaType from SetUp, so the two must
        // change together. The colour is passed in already scaled; dark coronas pass zeros.
        return {id, nullptr, red, green, blue, intensity, at,    position, size,  65.0f, 10,
                0,  0,       0,   0,     0.0f, false,     -0.4f, false,    15.0f, false, false};
    }
    // The colour here is 0.2 of the category colour, truncated: Shotgun's (45, 155, 90) gives (9,
    // 31, 18). The position is copied from the object when this is called, so build the
    // expectation while the object is still in place.
    ShadowCall ColouredShadow(unsigned long long id, CVector* at, unsigned char red,
                              unsigned char green, unsigned char blue) const {
        return {id,    2,     world_->ShadowTexture(),
                at,    *at,   2.0f,
                0.0f,  0.0f,  -2.0f,
                16,    red,   green,
                blue,  4.0f,  1.0f,
                40.0f, false, 0.0f};
    }
};

// Step 5 needs no flicker draw, so the single "rand" in the list belongs to the light. The light
// comes between the two coronas, once the outer one and its shadow are done. The coronas carry
// 0.45 of (45, 155, 90), which truncates to (20, 69, 40), and the inner one uses the object's
// identifier plus 1.
TEST_F(ColouredGlowTest, BothLitCarryEveryValueOfTheirColumnsInOrder) {
    const CVector position = {3.0f, 4.0f, 5.0f};
    const std::uintptr_t object = AddPickup(0, kShotgun, position);
    CVector* at = SimplePosition(object);
    world_->SetClock(ClockAtStep(5));  // outer step 5, inner step 4: both lit
    GlowSlot(0);

    EXPECT_EQ(Events(), (std::vector<std::string>{"RegisterCorona", "StoreStaticShadow", "rand",
                                                  "FindPlayerPed", "AddLight", "RegisterCorona",
                                                  "StoreStaticShadow"}));
    ASSERT_EQ(g_host.coronas.size(), 2u);
    ASSERT_EQ(g_host.shadows.size(), 2u);
    ASSERT_EQ(g_host.lights.size(), 1u);
    EXPECT_TRUE(
        SameCall(g_host.coronas[0], Blinking(object, at, position, 20, 69, 40, 11, 1.25f * 0.76f)));
    EXPECT_TRUE(SameCall(g_host.coronas[1],
                         Blinking(object + 1, at, position, 20, 69, 40, 22, 1.25f * 0.6f)));
    // Both shadows go under the object's own identifier, with identical arguments.
    EXPECT_TRUE(SameCall(g_host.shadows[0], ColouredShadow(object, at, 9, 31, 18)));
    EXPECT_TRUE(SameCall(g_host.shadows[1], ColouredShadow(object, at, 9, 31, 18)));
    // The radius 3.7 is 3.0 plus 0.1 times 7, the remainder of the light's draw divided by 15. The
    // colour is each component times 0.0039, kept as a float.
    EXPECT_TRUE(SameCall(g_host.lights[0], {0,
                                            position,
                                            {0.0f, 0.0f, 0.0f},
                                            3.7f,
                                            45.0f * 0.0039f,
                                            155.0f * 0.0039f,
                                            90.0f * 0.0039f,
                                            0,
                                            true,
                                            nullptr}));
    // The player is looked up once per lit frame, with the argument -1.
    EXPECT_EQ(g_host.findPlayerArguments, std::vector<int>{-1});
}

// A dark corona is registered in black rather than left out, and it brings no shadow, no draw and
// no light. The inner one carries 11 here, the outer intensity, although it carries 22 when lit.
TEST_F(ColouredGlowTest, BothDarkAreStillRegisteredAndTakeTheOuterIntensity) {
    const CVector position = {3.0f, 4.0f, 5.0f};
    const std::uintptr_t object = AddPickup(0, kShotgun, position);
    CVector* at = SimplePosition(object);
    world_->SetClock(ClockAtStep(1));  // outer step 1, inner step 0: both dark
    GlowSlot(0);

    EXPECT_EQ(Events(), (std::vector<std::string>{"RegisterCorona", "RegisterCorona"}));
    ASSERT_EQ(g_host.coronas.size(), 2u);
    EXPECT_TRUE(
        SameCall(g_host.coronas[0], Blinking(object, at, position, 0, 0, 0, 11, 1.25f * 0.76f)));
    EXPECT_TRUE(
        SameCall(g_host.coronas[1], Blinking(object + 1, at, position, 0, 0, 0, 11, 1.25f * 0.6f)));
}

// Light and bounding box corona are switched on and the model has a box, yet only the one corona
// may appear. It does not blink: all eight steps expect the same call. Its identifier is the
// object's plus 9, and its colour is 0.495 of the default 128, so 63.
TEST_F(ColouredGlowTest, CentredOnlyModelGetsExactlyOneCoronaWithItsColumn) {
    bEmitLight = true;
    bDoBBoxCorona = true;
    world_->SetModelBox(kCentredDefault, {0, 0, 0}, {1, 2, 3});
    const CVector position = {-1.0f, 0.5f, 2.0f};
    const std::uintptr_t object = AddPickup(0, kCentredDefault, position);
    for (std::uint32_t step = 0; step < 8; ++step) {
        g_host.Clear();
        world_->SetClock(ClockAtStep(step));
        GlowSlot(0);
        ASSERT_EQ(Events(), std::vector<std::string>{"RegisterCorona"}) << "step " << step;
        EXPECT_TRUE(
            SameCall(g_host.coronas[0],
                     {object + 9, nullptr,      63,    63,   63,    33,    SimplePosition(object),
                      position,   1.25f * 1.2f, 50.0f, 44,   0,     1,     0,
                      1,          0.0f,         false, 1.5f, false, 15.0f, false,
                      false}));
    }
}

// One row of the blink cycle. The inner corona runs one step behind the outer, so at outer step 0
// it is at its own step 7 and lit, and at outer step 4 it is at its step 3, where the draw
// decides.
struct BlinkCase {
    const char* name;
    std::uint32_t outerStep;
    std::deque<int> draws;  // scripted rand() results for the flicker
    bool outerLit;
    bool innerLit;
    std::size_t drawCount;
};

// GoogleTest finds this overload through the namespace of the argument, so it must stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const BlinkCase& c, std::ostream* out) {
    *out << c.name;
}

class BlinkTest : public ColouredGlowTest, public ::testing::WithParamInterface<BlinkCase> {
protected:
    // Lit coronas carry 0.45 of Shotgun, dark ones (0, 0, 0).
    static void ExpectLit(const CoronaCall& call, bool lit, const char* which) {
        // The components are widened to int so that a failure prints numbers instead of
        // characters.
        const std::vector<int> expected =
            lit ? std::vector<int>{20, 69, 40} : std::vector<int>{0, 0, 0};
        EXPECT_EQ((std::vector<int>{call.red, call.green, call.blue}), expected) << which;
    }

    // Expects an empty host record on entry, because it checks the first two coronas and counts
    // all draws and shadows. The ASSERT leaves only this helper, not the test that called it.
    void RunAndCheck(const BlinkCase& c) {
        g_host.scriptedDraws = c.draws;
        GlowSlot(0);
        ASSERT_EQ(g_host.coronas.size(), 2u);
        ExpectLit(g_host.coronas[0], c.outerLit, "outer");
        ExpectLit(g_host.coronas[1], c.innerLit, "inner");
        // The callers switch the light off, which leaves flicker draws as the only ones to count.
        EXPECT_EQ(std::count(g_host.events.begin(), g_host.events.end(), "rand"),
                  static_cast<std::ptrdiff_t>(c.drawCount));
        // Each lit corona stores one shadow and a dark one stores none, so the two flags add up to
        // the expected number.
        EXPECT_EQ(g_host.shadows.size(),
                  static_cast<std::size_t>(c.outerLit) + static_cast<std::size_t>(c.innerLit));
    }
};

TEST_P(BlinkTest, StepsInStepWithoutRandomGlowing) {
    bEmitLight = false;
    AddPickupAt(0x10600, 0, kShotgun);  // its address phase must not count here
    for (const std::uint32_t cycle : {0u, 1u, 1000u}) {
        SCOPED_TRACE(cycle);
        g_host.Clear();
        // A full cycle is 8 * 512 = 4096 of clock, so adding whole cycles must not change the
        // picture, even after a thousand of them.
        world_->SetClock(cycle * 8 * kStep + ClockAtStep(GetParam().outerStep));
        RunAndCheck(GetParam());
    }
}

TEST_P(BlinkTest, StepsShiftedByTheObjectAddressWithRandomGlowing) {
    bEmitLight = false;
    bRandomPickupsGlowing = true;
    AddPickupAt(0x10600, 0, kShotgun);  // address phase 0x600: three steps ahead
    // The address adds 0x600 = 1536, which is three steps, so the clock is set five steps on and
    // the sum comes round to the wanted step. For outer step 3 the clock is at step 0: 100 + 1536
    // = 1636, and 1636 / 512 is 3.
    world_->SetClock(((GetParam().outerStep + 5) % 8) * kStep + 100);
    RunAndCheck(GetParam());
}

// A corona is dark at its own steps 0 to 2 and lit from 4 to 7; at step 3 it is lit when the
// draw's low two bits are not both zero. So 1, 2 and 3 light it, while 4, 8 and INT_MAX - 3 leave
// it dark. A flicker draw is made at outer steps 3 and 4 only.
INSTANTIATE_TEST_SUITE_P(
    Rows, BlinkTest,
    ::testing::Values(BlinkCase{"Step0", 0, {}, false, true, 0},
                      BlinkCase{"Step1", 1, {}, false, false, 0},
                      BlinkCase{"Step2", 2, {}, false, false, 0},
                      BlinkCase{"Step3DrawLit", 3, {1}, true, false, 1},
                      BlinkCase{"Step3DrawLitAllLowBits", 3, {3}, true, false, 1},
                      BlinkCase{"Step3DrawDark", 3, {4}, false, false, 1},
                      BlinkCase{"Step3DrawDarkLargest", 3, {INT_MAX - 3}, false, false, 1},
                      BlinkCase{"Step4InnerDrawLit", 4, {2}, true, true, 1},
                      BlinkCase{"Step4InnerDrawDark", 4, {8}, true, false, 1},
                      BlinkCase{"Step5", 5, {}, true, true, 0},
                      BlinkCase{"Step6", 6, {}, true, true, 0},
                      BlinkCase{"Step7", 7, {}, true, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the address modulo 4096 shifts the blink. 0x10200 and 0x11200 both leave 0x200, one step
// ahead of the clock, while 0x10400 leaves 0x400, two steps.
TEST_F(ColouredGlowTest, AddressesThatDifferBy4096BlinkInStep) {
    bRandomPickupsGlowing = true;
    bEmitLight = false;
    AddPickupAt(0x10200, 0, kShotgun);
    AddPickupAt(0x11200, 1, kShotgun);
    AddPickupAt(0x10400, 2, kShotgun);  // one step ahead of the others
    std::string first;
    std::string second;
    std::string third;
    for (std::uint32_t step = 0; step < 8; ++step) {
        g_host.Clear();
        // Three draws are the most one frame needs. At clock step 2 the first two pickups flicker
        // in their outer corona and the third in its inner one.
        g_host.scriptedDraws = {1, 1, 1};
        world_->SetClock(ClockAtStep(step));
        GlowSlot(0);
        GlowSlot(1);
        GlowSlot(2);
        ASSERT_EQ(g_host.coronas.size(), 6u);
        first += g_host.coronas[0].red != 0 ? 'L' : '.';
        second += g_host.coronas[2].red != 0 ? 'L' : '.';
        third += g_host.coronas[4].red != 0 ? 'L' : '.';
    }
    // At clock step 0 the first pickup is at step 1 and dark. It reaches its flicker step at clock
    // step 2, where the draw of 1 lights it, and wraps back to dark at clock step 7.
    EXPECT_EQ(first, "..LLLLL.");
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, ".LLLLL..");
}

TEST_F(ColouredGlowTest, FlickerIsDrawnAnewEveryFrame) {
    bEmitLight = false;
    AddPickup(0, kShotgun);
    world_->SetClock(ClockAtStep(3));
    // One draw is used per frame, as the light is off and the inner corona is at its step 2. The
    // low two bits of 1, 4, 5 and 0 are 1, 0, 1 and 0, hence lit and dark in turn.
    g_host.scriptedDraws = {1, 4, 5, 0};
    std::string outer;
    for (int frame = 0; frame < 4; ++frame) {
        // Only the coronas are emptied here, so the remaining draws of the script carry over to
        // the next frame.
        g_host.coronas.clear();
        GlowSlot(0);
        outer += g_host.coronas[0].red != 0 ? 'L' : '.';
    }
    EXPECT_EQ(outer, "L.L.");
}

struct FlickerOrderCase {
    const char* name;
    std::uint32_t step;
    int flickerDraw;
};

void PrintTo(const FlickerOrderCase& c, std::ostream* out) {
    *out << c.name;
}

class FlickerOrderTest : public ColouredGlowTest,
                         public ::testing::WithParamInterface<FlickerOrderCase> {};

// The flicker draw of either corona comes before any host call, the light's draw after the
// outer corona; the inner corona stays dark in both rows and the light gets 14.
TEST_P(FlickerOrderTest, FlickerDrawComesBeforeTheOuterCoronaAndTheLightDraw) {
    AddPickup(0, kShotgun);
    world_->SetClock(ClockAtStep(GetParam().step));
    // The order of the script is the point: if the light drew first, it would take the flicker's
    // number and the radius below would not be 4.4.
    g_host.scriptedDraws = {GetParam().flickerDraw, 14};
    GlowSlot(0);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"rand", "RegisterCorona", "StoreStaticShadow", "rand",
                                        "FindPlayerPed", "AddLight", "RegisterCorona"}));
    ASSERT_EQ(g_host.coronas.size(), 2u);
    EXPECT_EQ(g_host.coronas[1].red, 0);
    ASSERT_EQ(g_host.lights.size(), 1u);
    EXPECT_EQ(g_host.lights[0].radius, 4.4f);
}

INSTANTIATE_TEST_SUITE_P(Rows, FlickerOrderTest,
                         ::testing::Values(FlickerOrderCase{"OuterLitAtStep3", 3, 1},
                                           FlickerOrderCase{"InnerDarkAtStep4", 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected radius is 3.0 + 0.1 * (draw % 15), so it runs from 3.0 to 4.4. A draw of 29 leaves
// 14 and gives 4.4; INT_MAX leaves 7 and gives 3.7.
struct RadiusCase {
    const char* name;
    int draw;
    float radius;
};

void PrintTo(const RadiusCase& c, std::ostream* out) {
    *out << c.name;
}

class LightRadiusTest : public ColouredGlowTest,
                        public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(LightRadiusTest, ComesFromTheDrawModulo15) {
    AddPickup(0, kShotgun);
    // At step 6 both coronas are lit without a flicker draw, so the one scripted number goes to
    // the light.
    world_->SetClock(ClockAtStep(6));
    g_host.scriptedDraws = {GetParam().draw};
    GlowSlot(0);
    ASSERT_EQ(g_host.lights.size(), 1u);
    EXPECT_EQ(g_host.lights[0].radius, GetParam().radius);
}

INSTANTIATE_TEST_SUITE_P(Rows, LightRadiusTest,
                         ::testing::Values(RadiusCase{"Zero", 0, 3.0f},
                                           RadiusCase{"Fourteen", 14, 4.4f},
                                           RadiusCase{"Fifteen", 15, 3.0f},
                                           RadiusCase{"TwentyNine", 29, 4.4f},
                                           RadiusCase{"RandMaxOfBionic", INT_MAX, 3.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The components go to the light as component * 0.0039 and are not cut to whole numbers: 255 gives
// 0.9945, just short of 1, and 128 gives 0.4992.
TEST_F(ColouredGlowTest, LightColourIsTheFractionItself) {
    AddPickup(0, kSubmachine);  // (255, 227, 79)
    AddPickup(1, kUnmapped);    // (128, 128, 128)
    world_->SetClock(ClockAtStep(6));
    GlowSlot(0);
    GlowSlot(1);
    ASSERT_EQ(g_host.lights.size(), 2u);
    EXPECT_NEAR(g_host.lights[0].red, 0.9945f, 1e-6f);
    EXPECT_NEAR(g_host.lights[0].green, 0.8853f, 1e-6f);
    EXPECT_NEAR(g_host.lights[0].blue, 0.3081f, 1e-6f);
    EXPECT_NEAR(g_host.lights[1].red, 0.4992f, 1e-6f);
}

// The events column lists the whole frame in order, so a row also fixes which questions are no
// longer asked once the light is ruled out.
struct LightGateCase {
    const char* name;
    bool emitLight;
    bool playerPresent;
    std::uint8_t playerByte;
    std::vector<std::string> events;
};

void PrintTo(const LightGateCase& c, std::ostream* out) {
    *out << c.name;
}

class LightGateTest : public ColouredGlowTest,
                      public ::testing::WithParamInterface<LightGateCase> {};

// Whatever happens to the light, the inner corona and its shadow follow.
TEST_P(LightGateTest, DrawHappensBeforeThePlayerIsAsked) {
    const LightGateCase& c = GetParam();
    bEmitLight = c.emitLight;
    g_host.player = c.playerPresent ? world_->Player() : nullptr;
    world_->SetPlayerLightBlock(c.playerByte);
    AddPickup(0, kShotgun);
    world_->SetClock(ClockAtStep(6));
    GlowSlot(0);
    EXPECT_EQ(Events(), c.events);
}

// Wraps the light's events in those of a frame where both coronas are lit. An empty argument
// describes a frame in which the light is not even considered.
std::vector<std::string> LitFrameWith(std::vector<std::string> light) {
    std::vector<std::string> events = {"RegisterCorona", "StoreStaticShadow"};
    events.insert(events.end(), light.begin(), light.end());
    events.insert(events.end(), {"RegisterCorona", "StoreStaticShadow"});
    return events;
}

// Any non-zero player byte blocks the light, which is why 0x80 is tried as well as 1. With a
// blocked or absent player the random number has already been used up; only the switch in
// bEmitLight prevents the draw itself.
INSTANTIATE_TEST_SUITE_P(
    Rows, LightGateTest,
    ::testing::Values(
        LightGateCase{"PlayerFree", true, true, 0,
                      LitFrameWith({"rand", "FindPlayerPed", "AddLight"})},
        LightGateCase{"PlayerByteSet", true, true, 1, LitFrameWith({"rand", "FindPlayerPed"})},
        LightGateCase{"PlayerByteHigh", true, true, 0x80, LitFrameWith({"rand", "FindPlayerPed"})},
        LightGateCase{"NoPlayer", true, false, 0, LitFrameWith({"rand", "FindPlayerPed"})},
        LightGateCase{"SwitchedOff", false, true, 0, LitFrameWith({})}),
    [](const auto& info) { return std::string(info.param.name); });

// The light hangs on the outer corona alone. At step 0 the inner one is lit and stores its shadow,
// yet there is neither a draw nor a player lookup.
TEST_F(ColouredGlowTest, NoLightAfterADarkOuterCoronaEvenWithALitInnerOne) {
    AddPickup(0, kShotgun);
    world_->SetClock(ClockAtStep(0));  // outer dark, inner lit
    GlowSlot(0);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"RegisterCorona", "RegisterCorona", "StoreStaticShadow"}));
}

// The colours are stated after scaling: 0.45 of the category for blinking coronas, 0.495 for
// centred ones and 0.2 for shadows, each truncated. The default 128 thus appears as 57, 63 and 25.
struct ColourCase {
    const char* name;
    std::uint16_t model;
    bool centred;
    int red, green, blue;  // of the first corona: lit blinking or centred
    int shadowRed, shadowGreen, shadowBlue;
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourLookupTest : public ColouredGlowTest,
                         public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourLookupTest, ModelChoosesTheCategory) {
    const ColourCase& c = GetParam();
    bEmitLight = false;
    const std::uintptr_t object = AddPickup(0, c.model);
    // Step 7 lights both coronas without a flicker draw, so the colours do not depend on chance.
    world_->SetClock(ClockAtStep(7));
    GlowSlot(0);
    ASSERT_FALSE(g_host.coronas.empty());
    const CoronaCall& first = g_host.coronas[0];
    EXPECT_EQ((std::vector<int>{first.red, first.green, first.blue}),
              (std::vector<int>{c.red, c.green, c.blue}));
    if (c.centred) {
        EXPECT_EQ(g_host.coronas.size(), 1u);
        EXPECT_EQ(first.id, object + 9);
        EXPECT_TRUE(g_host.shadows.empty());
        // A centred model stores no shadow, so the shadow columns of its row are unused zeros.
        return;
    }
    ASSERT_EQ(g_host.shadows.size(), 2u);
    EXPECT_EQ(
        (std::vector<int>{g_host.shadows[0].red, g_host.shadows[0].green, g_host.shadows[0].blue}),
        (std::vector<int>{c.shadowRed, c.shadowGreen, c.shadowBlue}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ColourLookupTest,
    ::testing::Values(ColourCase{"UnmappedIsDefault", kUnmapped, false, 57, 57, 57, 25, 25, 25},
                      ColourCase{"Centred1241IsDefault", kCentredDefault, true, 63, 63, 63, 0, 0,
                                 0},
                      ColourCase{"Centred1240IsHealth", kCentredHealth, true, 126, 49, 49, 0, 0, 0},
                      ColourCase{"Centred1275IsPropertyLocked", 1275, true, 49, 49, 126, 0, 0, 0},
                      ColourCase{"Submachine372", kSubmachine, false, 114, 102, 35, 51, 45, 15},
                      ColourCase{"Melee336", 336, false, 43, 87, 111, 19, 38, 49},
                      ColourCase{"Shotgun349", kShotgun, false, 20, 69, 40, 9, 31, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// The colour changes after the pickups are added and before they glow. A copy taken earlier would
// still show the old one, so the test requires the category to be read afresh while glowing. Nine
// models with two coronas each make the 18 calls.
TEST_F(ColouredGlowTest, CategoryColourIsReadAtEachUse) {
    bEmitLight = false;
    const std::uint16_t melee[] = {331, 333, 335, 338, 339, 341, 334, 337, 336};
    for (int slot = 0; slot < 9; ++slot) {
        AddPickup(slot, melee[slot]);
    }
    PickupColors::Melee = {200, 100, 20, 0};
    world_->SetClock(ClockAtStep(7));
    for (int slot = 0; slot < 9; ++slot) {
        GlowSlot(slot);
    }
    ASSERT_EQ(g_host.coronas.size(), 18u);
    for (const CoronaCall& call : g_host.coronas) {
        EXPECT_EQ((std::vector<int>{call.red, call.green, call.blue}),
                  (std::vector<int>{90, 45, 9}));  // 0.45 of (200, 100, 20)
    }
}

// The first glow finds the model in the colour map only and gives the blinking pair; the second
// finds it in the centred set too and adds one corona, which is index 2 below.
TEST_F(ColouredGlowTest, EntriesAddedToTheTablesLaterAreSeen) {
    bEmitLight = false;
    constexpr std::uint16_t kNewModel = 2500;
    AddPickup(0, kNewModel);
    world_->SetClock(ClockAtStep(7));
    PickupColorsMap.emplace(kNewModel, &PickupColors::Armour);  // (128, 255, 128)
    GlowSlot(0);
    PickupsOnlyCentered.insert(kNewModel);
    GlowSlot(0);
    // The entries are removed before the checks, because a failing ASSERT returns at once and
    // would skip any clean-up placed after it.
    PickupColorsMap.erase(kNewModel);
    PickupsOnlyCentered.erase(kNewModel);

    ASSERT_EQ(g_host.coronas.size(), 3u);
    EXPECT_EQ((std::vector<int>{g_host.coronas[0].red, g_host.coronas[0].green}),
              (std::vector<int>{57, 114}));
    EXPECT_EQ(g_host.coronas[2].green, 126);  // centred: 0.495 of 255
}

// At 1e30 the square of a distance overflows a float to infinity, so a limit on the plain or the
// squared distance would drop these coronas.
TEST_F(ColouredGlowTest, HasNoDistanceLimit) {
    world_->SetCamera({1.0e30f, -1.0e30f, 0.0f});
    AddPickup(0, kShotgun);
    world_->SetClock(ClockAtStep(7));
    GlowSlot(0);
    EXPECT_EQ(g_host.coronas.size(), 2u);
}

}  // namespace
