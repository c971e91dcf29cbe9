// The four model-extent coronas: their arguments, the axis choice, both world-point paths
// (the matrix with its row order, the host's TransformPoint) and the missing-data stops.
#include "glow_test.h"

#include <cmath>
#include <limits>

namespace {

// Extent colours: (6, 23, 13) for kShotgun, (19, 19, 19) for kUnmapped.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Used for a matrix row that the longest axis does not select. Its products with a zero offset are
// NaN, which shows whether that row is still multiplied in.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Three unit rows followed by the translation. Each row moves a point along one world axis only,
// so the world coordinate that changes tells which row the pass used.
const HostMatrix kIdentityAt102030 = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 20, 30}};

// Turns off what would add events of its own, so that the extent coronas come last and start at a
// fixed place in the recorder's list. The position checks compare bits, so NaN results are first
// brought to one form.
class ExtentCoronaTest : public GlowTest {
protected:
    // The base SetUp has to run first: it creates world_, which the clock call below needs. The
    // settings changed here are put back by the base TearDown.
    void SetUp() override {
        GlowTest::SetUp();
        bRandomPickupsGlowing = false;
        bDoBBoxCorona = true;
        bEmitLight = false;
        world_->SetClock(7 * 512 + 100);  // both blinking coronas lit, no flicker draw
    }

    // The coronas after the two blinking ones.
    std::vector<CoronaCall> ExtentCoronas() const {
        // With fewer than two coronas, begin() + 2 would lie past the end. The empty result makes
        // the caller's size check fail instead.
        if (g_host.coronas.size() < 2) {
            return {};
        }
        // Relies on the two blinking coronas being registered before the extent ones. A change to
        // that order or number has to be matched here.
        return {g_host.coronas.begin() + 2, g_host.coronas.end()};
    }

    // The sign of a NaN made by inf * 0 differs between processors.
    static CVector WithoutNaNSign(const CVector& v) {
        // SameVector compares bit patterns, so two NaNs with different signs would count as
        // different. Each NaN becomes kNaN, and other values pass through untouched, so 0.0 and
        // -0.0 stay distinct.
        return {std::isnan(v.x) ? kNaN : v.x, std::isnan(v.y) ? kNaN : v.y,
                std::isnan(v.z) ? kNaN : v.z};
    }

    // The fatal size check leaves only this helper, not the test that called it. It still keeps
    // the loop from indexing past the shorter list.
    static void ExpectPositions(const std::vector<CoronaCall>& coronas,
                                const std::vector<CVector>& expected) {
        ASSERT_EQ(coronas.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(SameVector(WithoutNaNSign(coronas[i].position), expected[i]))
                << "corona " << i;
        }
    }
};

TEST_F(ExtentCoronaTest, FourCoronasCarryEveryValueOfTheirColumnAfterTheInnerCorona) {
    // These three settings get values that are easy to tell apart. 44 and 1.25 must turn up in the
    // calls below. No expected field is 9, so a row that took its type from nOtherCoronaType would
    // fail.
    nPickupCoronaIntensity = 44;
    fCoronaScale = 1.25f;
    nOtherCoronaType = 9;
    world_->SetModelBox(kShotgun, {0, 0, 0}, {1, 3, 2});  // longest along y, E = 3
    const std::uintptr_t object = AddPickup(0, kShotgun);
    world_->GiveMatrix(object, kIdentityAt102030);
    GlowSlot(0);

    // The first four events are the two blinking coronas, each with its shadow. There is no
    // TransformPoint because the object has a matrix, and no AddLight because SetUp turned the
    // light off.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"RegisterCorona", "StoreStaticShadow", "RegisterCorona",
                                        "StoreStaticShadow", "RegisterCorona", "RegisterCorona",
                                        "RegisterCorona", "RegisterCorona"}));
    const std::vector<CoronaCall> extents = ExtentCoronas();
    // A fatal check, because the loop indexes four entries.
    ASSERT_EQ(extents.size(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The call's own positionAddress is also used as the expected one below, so that field
        // cannot differ. The Contains check is what tests the address.
        const CoronaCall& call = extents[i];
        // The point is the pass's own vector, not one inside a host record.
        EXPECT_FALSE(world_->Contains(call.positionAddress));
        // The extent is 3 and the points lie a third apart, so point i is i * 3 / 3 = i units
        // along. Local y shows up in world z: 30, 31, 32, 33.
        const float along = static_cast<float>(i);
        // The ids run from object + 8 to object + 11, one for each corona in the row.
        EXPECT_TRUE(SameCall(call, {object + 8 + i,
                                    nullptr,
                                    6,
                                    23,
                                    13,
                                    44,
                                    call.positionAddress,
                                    {10.0f, 20.0f, 30.0f + along},
                                    1.25f,
                                    65.0f,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0.0f,
                                    false,
                                    -0.5f,
                                    false,
                                    15.0f,
                                    false,
                                    false}));
    }
}

// kUnmapped has no colour entry, so the pass falls back on PickupColors::Default. The test does
// not set that colour: the 19 follows from its (128, 128, 128), and a new default can change it.
TEST_F(ExtentCoronaTest, DefaultColourGives19) {
    world_->SetModelBox(kUnmapped, {0, 0, 0}, {1, 1, 1});
    AddPickup(0, kUnmapped);
    GlowSlot(0);
    const std::vector<CoronaCall> extents = ExtentCoronas();
    ASSERT_EQ(extents.size(), 4u);
    for (const CoronaCall& call : extents) {
        // The channels are widened to int so that a failure prints numbers rather than characters.
        EXPECT_EQ((std::vector<int>{call.red, call.green, call.blue}),
                  (std::vector<int>{19, 19, 19}));
    }
}

// One object matrix and model box, with the four world points in the order the coronas are
// registered. The points are compared bit for bit, so they are written with enough digits to name
// one exact float.
struct MatrixCase {
    const char* name;
    HostMatrix matrix;
    CVector boxMin;
    CVector boxMax;
    std::vector<CVector> expected;
};

// GoogleTest finds this overload by argument-dependent lookup. Without it, a failure would print
// the raw bytes of the struct.
void PrintTo(const MatrixCase& c, std::ostream* out) {
    *out << c.name;
}

class MatrixPathTest : public ExtentCoronaTest, public ::testing::WithParamInterface<MatrixCase> {};

// Checks the path for an object with a matrix: the points must come from the matrix alone, without
// any call to the host's TransformPoint.
TEST_P(MatrixPathTest, WorldPointIsTranslationPlusTheRowsInTheirOrder) {
    const MatrixCase& c = GetParam();
    world_->SetModelBox(kShotgun, c.boxMin, c.boxMax);
    // The simple position is far from every matrix translation in the table. A point built from it
    // instead of from the matrix would miss by hundreds of units.
    const std::uintptr_t object = AddPickup(0, kShotgun, {-500.0f, -500.0f, -500.0f});
    world_->GiveMatrix(object, c.matrix);
    GlowSlot(0);
    EXPECT_TRUE(g_host.transforms.empty());
    ExpectPositions(ExtentCoronas(), c.expected);
}

// Point i is the translation plus i thirds of the extent times the selected row. In
// GeneralRowsAlongZ the extent is 3 and the row is {4, 5, 6}, so point 2 is {0.5 + 8, 0.25 + 10,
// -1 + 12} = {8.5, 10.25, 11}. In RowStartsAtTheOriginNotTheBox the extent is 9 - 5 = 4, so the
// steps are 4/3 and the last point is at 30 + 4 = 34. The case names become part of the test
// names, so they must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, MatrixPathTest,
    ::testing::Values(
        MatrixCase{"LongestXRunsAlongRow0",
                   kIdentityAt102030,
                   {0, 0, 0},
                   {3, 1, 2},
                   {{10, 20, 30}, {11, 20, 30}, {12, 20, 30}, {13, 20, 30}}},
        // The host keeps the row for local y at 0x20 and for local z at 0x10.
        MatrixCase{"LongestYRunsAlongRow2",
                   kIdentityAt102030,
                   {0, 0, 0},
                   {1, 3, 2},
                   {{10, 20, 30}, {10, 20, 31}, {10, 20, 32}, {10, 20, 33}}},
        MatrixCase{"LongestZRunsAlongRow1",
                   kIdentityAt102030,
                   {0, 0, 0},
                   {1, 2, 3},
                   {{10, 20, 30}, {10, 21, 30}, {10, 22, 30}, {10, 23, 30}}},
        MatrixCase{"GeneralRowsAlongZ",
                   {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0.5f, 0.25f, -1.0f}},
                   {0, 0, 0},
                   {1, 2, 3},
                   {{0.5f, 0.25f, -1.0f},
                    {4.5f, 5.25f, 5.0f},
                    {8.5f, 10.25f, 11.0f},
                    {12.5f, 15.25f, 17.0f}}},
        // Each product and sum rounded on its own: a fused multiply-add gives other points.
        MatrixCase{"FractionalRowsRoundEveryStep",
                   {{0.5f, 0.5f, 0.5f},
                    {0.25f, 0.25f, 0.25f},
                    {0.17f, 0.21f, 0.27f},
                    {1.9f, -0.3f, -0.8f}},
                   {0, 0, 0},
                   {1, 2.9f, 2},
                   {{1.9f, -0.3f, -0.8f},
                    {2.06433344f, -0.0970000178f, -0.539000034f},
                    {2.22866678f, 0.105999976f, -0.277999997f},
                    {2.39300013f, 0.309000015f, -0.0169999599f}}},
        // The row starts at the object's origin, whatever the box's minimum.
        MatrixCase{"RowStartsAtTheOriginNotTheBox",
                   kIdentityAt102030,
                   {5, 5, 5},
                   {6, 9, 7},
                   {{10, 20, 30}, {10, 20, 31.333334f}, {10, 20, 32.666668f}, {10, 20, 34}}},
        // Zero factors still count: an infinite row poisons the point.
        MatrixCase{
            "InfiniteUnusedRowGivesNaN",
            {{1, 0, 0}, {kInf, kInf, kInf}, {0, 0, 1}, {10, 20, 30}},
            {0, 0, 0},
            {3, 1, 2},
            {{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One box size with the axis the row must follow and the four local offsets along it. A NaN offset
// accepts any NaN, while other offsets must match to the bit.
struct AxisCase {
    const char* name;
    CVector extents;  // the box runs from the origin to here
    int axis;         // 0 x, 1 y, 2 z
    float offsets[4];
};

void PrintTo(const AxisCase& c, std::ostream* out) {
    *out << c.name;
}

class AxisChoiceTest : public ExtentCoronaTest, public ::testing::WithParamInterface<AxisCase> {};

// Without a matrix the host's TransformPoint receives the local point itself.
TEST_P(AxisChoiceTest, LongestExtentWithTiesToXThenY) {
    const AxisCase& c = GetParam();
    world_->SetModelBox(kShotgun, {0, 0, 0}, c.extents);
    AddPickup(0, kShotgun);
    GlowSlot(0);
    // The host is called once per point, and the loop below indexes all four records.
    ASSERT_EQ(g_host.transforms.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // This is the argument as the pass handed it over, before the host moved it, so the
        // pickup's position plays no part.
        const RwV3d& local = g_host.transforms[i].in;
        const float components[] = {local.x, local.y, local.z};
        for (int axis = 0; axis < 3; ++axis) {
            // The two axes that were not chosen must be exactly +0.0, even when the box holds NaN.
            const float expected = axis == c.axis ? c.offsets[i] : 0.0f;
            // NaN never equals itself, and its bits may vary, so it is tested by kind and not by
            // value.
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(components[axis])) << "axis " << axis;
            } else {
                // The single component is wrapped in a vector to reuse the bitwise comparison.
                // That is why the inverted box can demand -0.0 for its first point.
                EXPECT_TRUE(SameVector({components[axis], 0, 0}, {expected, 0, 0}))
                    << "axis " << axis;
            }
        }
    }
}

// The rows fit a choice in two steps: y against z, then x against the winner, with >= deciding
// both. For {1, 2, 2}, y ties z and wins, then 1 >= 2 fails, so y stays. For {-1, -2, -3}, -2
// beats -3 and -1 beats -2, so x is taken. For {5, 2, NaN}, both comparisons fail and z stays. Its
// first offset is NaN as well, because 0 * NaN is NaN.
INSTANTIATE_TEST_SUITE_P(
    Rows, AxisChoiceTest,
    ::testing::Values(
        AxisCase{"AllEqualGoesToX", {2, 2, 2}, 0, {0.0f, 0.666666687f, 1.33333337f, 2.0f}},
        AxisCase{"YEqualsZOverXGoesToY", {1, 2, 2}, 1, {0.0f, 0.666666687f, 1.33333337f, 2.0f}},
        AxisCase{"XEqualsYOverZGoesToX", {2, 2, 1}, 0, {0.0f, 0.666666687f, 1.33333337f, 2.0f}},
        AxisCase{"XEqualsZOverYGoesToX", {2, 1, 2}, 0, {0.0f, 0.666666687f, 1.33333337f, 2.0f}},
        AxisCase{"XLongest", {3, 1, 2}, 0, {0.0f, 1.0f, 2.0f, 3.0f}},
        AxisCase{"YLongest", {1, 3, 2}, 1, {0.0f, 1.0f, 2.0f, 3.0f}},
        AxisCase{"ZLongest", {1, 2, 3}, 2, {0.0f, 1.0f, 2.0f, 3.0f}},
        AxisCase{"UnitExtentThirds", {1, 0, 0}, 0, {0.0f, 0.333333343f, 0.666666687f, 1.0f}},
        // A third in double precision: a single-precision third gives 0.72088563 here.
        AxisCase{"ThirdsInDoublePrecision",
                 {2.162656784057617f, 1, 1},
                 0,
                 {0.0f, 0.7208855748176575f, 1.441771149635315f, 2.162656784057617f}},
        // The box is used as it is: an inverted one yields negative offsets.
        AxisCase{"InvertedBoxTakesTheLeastNegative",
                 {-1, -2, -3},
                 0,
                 {-0.0f, -0.333333343f, -0.666666687f, -1.0f}},
        // A comparison with NaN does not hold.
        AxisCase{
            "NaNInXFallsToTheCandidate", {kNaN, 1, 2}, 2, {0.0f, 0.666666687f, 1.33333337f, 2.0f}},
        AxisCase{
            "NaNInYPicksZAsCandidate", {1, kNaN, 2}, 2, {0.0f, 0.666666687f, 1.33333337f, 2.0f}},
        AxisCase{"NaNInZBeatsEvenALongX", {5, 2, kNaN}, 2, {kNaN, kNaN, kNaN, kNaN}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the path for an object without a matrix: what each host call receives, and that its
// result is what the corona uses.
TEST_F(ExtentCoronaTest, WithoutMatrixTheHostTransformsEachPointIntoAFreshVector) {
    world_->SetModelBox(kShotgun, {0, 0, 0}, {1, 3, 2});  // along local y: no exchange
    const std::uintptr_t object = AddPickup(0, kShotgun, {100.0f, 200.0f, 300.0f});
    // The recorder's transform adds only the position and ignores the heading. If the pass applied
    // the heading itself, the local points or the corona positions below would come out turned.
    world_->SetTransformHeading(object, 1.5f);
    GlowSlot(0);

    ASSERT_EQ(g_host.transforms.size(), 4u);
    const std::vector<CoronaCall> extents = ExtentCoronas();
    ASSERT_EQ(extents.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TransformCall& call = g_host.transforms[i];
        const float along = static_cast<float>(i);
        // The host must get the transform inside the object's own record, not the address of a
        // copy.
        EXPECT_EQ(call.transform, reinterpret_cast<const CSimpleTransform*>(
                                      object + host_contract::kObjectTransform));
        // The recorder saves the output vector before it writes to it. A vector reused from the
        // point before would show that point here, such as {100, 200, 300} on the second call.
        EXPECT_TRUE(SameVector({call.outOnEntry.x, call.outOnEntry.y, call.outOnEntry.z},
                               {0.0f, 0.0f, 0.0f}));
        EXPECT_TRUE(SameVector({call.in.x, call.in.y, call.in.z}, {0.0f, along, 0.0f}));
        EXPECT_FALSE(world_->Contains(call.out));
        // The corona sits where the host's transform put the point.
        EXPECT_TRUE(SameVector(extents[i].position, {100.0f, 200.0f + along, 300.0f}));
    }
    // Each transform call comes right before its corona.
    const std::vector<std::string> events = Events();
    // Cuts off the events of the blinking coronas and their shadows. The two size checks above
    // guarantee at least eight events, since each recorded call also adds one.
    const std::vector<std::string> tail(events.end() - 8, events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"TransformPoint", "RegisterCorona", "TransformPoint",
                                              "RegisterCorona", "TransformPoint", "RegisterCorona",
                                              "TransformPoint", "RegisterCorona"}));
}

// Three things the extent row needs. Each case takes away exactly one, so a failure points at a
// single check in the pass.
struct MissingCase {
    const char* name;
    bool doBBoxCorona;
    bool modelInfo;
    bool boxPointer;
};

void PrintTo(const MissingCase& c, std::ostream* out) {
    *out << c.name;
}

class MissingExtentTest : public ExtentCoronaTest,
                          public ::testing::WithParamInterface<MissingCase> {};

// Only the four extent coronas go: the blinking coronas, shadows and light stand.
TEST_P(MissingExtentTest, StopsOnlyTheRow) {
    // The box starts out valid, and the case then removes its part. The matrix stays in place, so
    // the row has all else it needs.
    const MissingCase& c = GetParam();
    bDoBBoxCorona = c.doBBoxCorona;
    // The light is on here, unlike in SetUp, to show that it survives too. It accounts for the
    // rand, FindPlayerPed and AddLight events in the list.
    bEmitLight = true;
    world_->SetModelBox(kShotgun, {0, 0, 0}, {1, 2, 3});
    if (!c.boxPointer) {
        world_->SetModelBoxPointerNull(kShotgun);
    }
    if (!c.modelInfo) {
        world_->ClearModelInfo(kShotgun);
    }
    const std::uintptr_t object = AddPickup(0, kShotgun);
    world_->GiveMatrix(object, kIdentityAt102030);
    GlowSlot(0);
    // The list ends with the second shadow. An extent corona would add another RegisterCorona
    // after it.
    EXPECT_EQ(Events(), (std::vector<std::string>{"RegisterCorona", "StoreStaticShadow", "rand",
                                                  "FindPlayerPed", "AddLight", "RegisterCorona",
                                                  "StoreStaticShadow"}));
}

INSTANTIATE_TEST_SUITE_P(Rows, MissingExtentTest,
                         ::testing::Values(MissingCase{"SwitchedOff", false, true, true},
                                           MissingCase{"NullModelInfo", true, false, true},
                                           MissingCase{"NullBoxPointer", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
