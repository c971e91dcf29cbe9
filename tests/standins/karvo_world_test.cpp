// The stand-in game's world as the plug-in sees it: its records read through the
// plug-in's own accessors and symbol texts, its services recording every argument.
#include "karvo_world.h"

#include "host/host_functions.h"
#include "host/host_records.h"
#include "host/host_symbols.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The game's symbols, looked up by text as the plug-in does.
template <typename T>
T* HostSymbol(const char* text) {
    // RTLD_NOLOAD finds the library only when it is already in the process; otherwise game is null
    // and so is the result. The lookup therefore never loads a copy of its own.
    void* game = dlopen(host_symbols::kLibrary, RTLD_NOW | RTLD_NOLOAD);
    return game != nullptr ? reinterpret_cast<T*>(dlsym(game, text)) : nullptr;
}

// The world is state shared by the whole process, so it is reset before each test; what one test
// sets does not reach the next.
class KarvoWorld : public ::testing::Test {
protected:
    void SetUp() override { karvo::ResetWorld(); }
};

// Writes records through the karvo interface and reads them back through the host accessors, so a
// field placed at a wrong offset shows as a wrong value. Distinct numbers make a mix-up between
// two fields visible too.
TEST_F(KarvoWorld, RecordsReadBackThroughThePluginsAccessors) {
    karvo::ObjectSpec description;
    description.position = {1.5f, -2.0f, 3.25f};
    description.heading = 0.5f;
    description.modelId = 349;
    description.objectState = -7;
    description.hasMatrix = true;
    description.matrix.row0 = {0.0f, 1.0f, 0.0f};
    description.matrix.row1 = {-1.0f, 0.0f, 0.0f};
    description.matrix.row2 = {0.0f, 0.0f, 2.0f};
    description.matrix.translation = {10.0f, 20.0f, 30.0f};
    karvo::Object* object = karvo::AddObject(description);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(karvo::SetPickup(5, {object, 0x7E, 0x2B}));
    const auto* pickup = reinterpret_cast<const CPickup*>(karvo::PickupSlot(5));
    EXPECT_EQ(pickup, karvo::PickupTable() + 5);

    const auto address = reinterpret_cast<std::uintptr_t>(object);
    EXPECT_EQ(host::PickupObject(pickup), address);
    EXPECT_EQ(host::PickupGlowByte(pickup), 0x7E);
    EXPECT_EQ(host::PickupFlags(pickup), 0x2B);
    EXPECT_EQ(host::ObjectModelId(address), 349);
    EXPECT_EQ(host::ObjectState(address), -7);
    EXPECT_EQ(host::ObjectTransform(address)->m_vPosn.y, -2.0f);
    EXPECT_EQ(host::ObjectTransform(address)->m_fHeading, 0.5f);
    const std::uintptr_t matrix = host::ObjectMatrix(address);
    ASSERT_NE(matrix, 0u);
    EXPECT_EQ(host::MatrixRow(matrix, host_layout::kMatrixRow0).y, 1.0f);
    EXPECT_EQ(host::MatrixRow(matrix, host_layout::kMatrixRow1).x, -1.0f);
    EXPECT_EQ(host::MatrixRow(matrix, host_layout::kMatrixRow2).z, 2.0f);
    // With a matrix the position comes from its translation: 30, not the 3.25 of
    // description.position.
    EXPECT_EQ(host::ObjectPositionAddress(address)->z, 30.0f);

    description.hasMatrix = false;
    karvo::SetObject(object, description);
    // Editing the same object without a matrix must clear its matrix pointer, and the position
    // then falls back to the transform, whose x is 1.5.
    EXPECT_EQ(host::ObjectMatrix(address), 0u);
    EXPECT_EQ(host::ObjectPositionAddress(address)->x, 1.5f);
}

// Covers three states of an entry: a record with a box (349), a record whose box is null (1212)
// and no record at all (954 after ClearModel, and 65535, which this test never sets).
TEST_F(KarvoWorld, ModelInfoTableHoldsRecordsBoxesAndNullEntries) {
    karvo::SetModel(349, {true, {-0.5f, -1.0f, -0.25f}, {0.5f, 1.0f, 0.25f}});
    karvo::SetModel(1212, {false, {}, {}});
    karvo::SetModel(954, {true, {}, {1.0f, 1.0f, 1.0f}});
    karvo::ClearModel(954);
    const auto* table = reinterpret_cast<CBaseModelInfo* const*>(karvo::ModelInfoTable());

    const CBaseModelInfo* shotgun = host::ModelInfoEntry(table, 349);
    ASSERT_NE(shotgun, nullptr);
    const std::uintptr_t box = host::ModelBoundingBox(shotgun);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(host::BoxMin(box).y, -1.0f);
    EXPECT_EQ(host::BoxMax(box).z, 0.25f);

    const CBaseModelInfo* money = host::ModelInfoEntry(table, 1212);
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(host::ModelBoundingBox(money), 0u);
    EXPECT_EQ(host::ModelInfoEntry(table, 954), nullptr);
    EXPECT_EQ(host::ModelInfoEntry(table, 65535), nullptr);

    // A second SetModel edits the model's record in place.
    EXPECT_EQ(karvo::SetModel(349, {true, {}, {4.0f, 1.0f, 1.0f}}),
              reinterpret_cast<const karvo::ModelInfo*>(shotgun));
    // Reads through the pointer taken before the second SetModel, so the edit must have reached
    // the record that callers already hold.
    EXPECT_EQ(host::BoxMax(host::ModelBoundingBox(shotgun)).x, 4.0f);
}

TEST_F(KarvoWorld, VariablesReadThroughTheSymbolTexts) {
    karvo::SetCameraPosition({4.0f, 5.0f, 6.0f});
    karvo::SetClock(123456u);
    karvo::SetCutsceneRunning(2);
    karvo::SetPlayerLightBlock(9);

    // This symbol is the camera object itself, whereas the texture symbol below is a variable that
    // holds a pointer and needs one more dereference.
    auto* camera = HostSymbol<CCamera>(host_symbols::kTheCamera);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(host::CameraPosition(camera).y, 5.0f);
    EXPECT_EQ(*HostSymbol<std::uint32_t>(host_symbols::kTimeInMilliseconds), 123456u);
    EXPECT_EQ(*HostSymbol<std::uint8_t>(host_symbols::kCutsceneRunning), 2);
    auto** texture = HostSymbol<RwTexture*>(host_symbols::kShadowExplosionTex);
    EXPECT_EQ(*texture, karvo::DefaultShadowTexture());
    EXPECT_NE(*texture, nullptr);
    auto* findPlayerPed = HostSymbol<FindPlayerPedFn>(host_symbols::kFindPlayerPed);
    EXPECT_EQ(host::PedLightBlock(findPlayerPed(-1)), 9);
}

TEST_F(KarvoWorld, ServicesRecordEveryArgumentUnderItsName) {
    auto* registerCorona = HostSymbol<RegisterCoronaFn>(host_symbols::kRegisterCorona);
    auto* storeShadow = HostSymbol<StoreStaticShadowFn>(host_symbols::kStoreStaticShadow);
    auto* addLight = HostSymbol<AddLightFn>(host_symbols::kAddLight);
    ASSERT_TRUE(registerCorona && storeShadow && addLight);
    karvo::SetClock(777u);
    CVector where{1.0f, 2.0f, 3.0f};
    // A recognisable address is enough for the entity and the texture, as the checks compare just
    // the pointers.
    auto* entity = reinterpret_cast<CEntity*>(&where);
    auto* texture = reinterpret_cast<RwTexture*>(&where);
    // Every argument distinct, so that a value recorded under the wrong name shows.
    registerCorona(0x1122334455667788ull, entity, 1, 2, 3, 4, where, 5.0f, 6.0f, 7, 8, 9, 10, 11,
                   12.0f, true, 13.0f, false, 14.0f, true, false);
    storeShadow(99ull, 2, texture, &where, 2.5f, 3.5f, 4.5f, -5.5f, 16, 21, 22, 23, 4.0f, 1.5f,
                40.0f, true, 0.25f);
    addLight(1, where, CVector{7.0f, 8.0f, 9.0f}, 3.5f, 0.25f, 0.5f, 0.75f, 3, true, entity);

    const std::vector<karvo::HostCall>& calls = karvo::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].clock, 777u);
    EXPECT_EQ(std::string(karvo::FunctionName(calls[0])), "CCoronas::RegisterCorona");
    // std::get throws when the record holds another kind of call, which fails the test.
    const auto corona = std::get<karvo::RegisterCoronaCall>(calls[0].details);
    // The position appears twice: as the address that was passed and as the values found there.
    const karvo::RegisterCoronaCall expectedCorona{0x1122334455667788ull,
                                                   entity,
                                                   1,
                                                   2,
                                                   3,
                                                   4,
                                                   &where,
                                                   {1.0f, 2.0f, 3.0f},
                                                   5.0f,
                                                   6.0f,
                                                   7,
                                                   8,
                                                   9,
                                                   10,
                                                   11,
                                                   12.0f,
                                                   true,
                                                   13.0f,
                                                   false,
                                                   14.0f,
                                                   true,
                                                   false};
    EXPECT_EQ(corona, expectedCorona);
    const auto shadow = std::get<karvo::StoreStaticShadowCall>(calls[1].details);
    const karvo::StoreStaticShadowCall expectedShadow{
        99ull, 2,    texture, &where, {1.0f, 2.0f, 3.0f},
        2.5f,  3.5f, 4.5f,    -5.5f,  16,
        21,    22,   23,      4.0f,   1.5f,
        40.0f, true, 0.25f};
    EXPECT_EQ(shadow, expectedShadow);
    const auto light = std::get<karvo::AddLightCall>(calls[2].details);
    const karvo::AddLightCall expectedLight{
        1, {1.0f, 2.0f, 3.0f}, {7.0f, 8.0f, 9.0f}, 3.5f, 0.25f, 0.5f, 0.75f, 3, true, entity};
    EXPECT_EQ(light, expectedLight);

    const std::string described = karvo::Describe(calls[1]);
    // Checks two parts of the text, which fixes the names and the order of those arguments and
    // leaves the rest of the wording free.
    EXPECT_NE(described.find("CShadows::StoreStaticShadow(id=99, type=2,"), std::string::npos)
        << described;
    EXPECT_NE(described.find("sideY=-5.5, intensity=16, red=21"), std::string::npos) << described;
    EXPECT_EQ(karvo::Arguments(calls[0]).size(), 22u);  // 21 parameters and the position's address
}

TEST_F(KarvoWorld, TransformPointRotatesByTheHeadingThenMoves) {
    auto* transformPoint = HostSymbol<TransformPointFn>(host_symbols::kTransformPoint);
    ASSERT_NE(transformPoint, nullptr);
    struct Case {
        const char* name;
        float heading;
        RwV3d in;
        RwV3d expected;
    };
    const float quarterTurn = 1.57079637f;
    // The expected points are the input turned about the z axis and then moved by (10, 20, 30).
    // For the quarter turn (1, 0) becomes (0, 1), giving (10, 21) and z 0.5 + 30; for the half
    // turn (1, 2) becomes (-1, -2), giving (9, 18). Moving before turning would give other
    // results.
    const Case cases[] = {
        {"no heading", 0.0f, {1.0f, 2.0f, 3.0f}, {11.0f, 22.0f, 33.0f}},
        {"quarter turn", quarterTurn, {1.0f, 0.0f, 0.5f}, {10.0f, 21.0f, 30.5f}},
        {"half turn", 2.0f * quarterTurn, {1.0f, 2.0f, 0.0f}, {9.0f, 18.0f, 30.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        karvo::ClearCalls();
        const CSimpleTransform transform{{10.0f, 20.0f, 30.0f}, c.heading};
        RwV3d out{};
        transformPoint(out, transform, c.in);
        // The angle is a rounded float, so its sine and cosine are not exact and the result needs
        // a tolerance.
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
        const auto recorded = karvo::CallsOf<karvo::TransformPointCall>(karvo::Calls());
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].out, (karvo::Vec3{out.x, out.y, out.z}));
        EXPECT_EQ(recorded[0].in, (karvo::Vec3{c.in.x, c.in.y, c.in.z}));
        EXPECT_EQ(recorded[0].heading, c.heading);
        EXPECT_EQ(recorded[0].transformAddress, &transform);
    }
}

TEST_F(KarvoWorld, FindPlayerPedGivesThePlayerOrNullAndIsRecorded) {
    auto* findPlayerPed = HostSymbol<FindPlayerPedFn>(host_symbols::kFindPlayerPed);
    ASSERT_NE(findPlayerPed, nullptr);
    const auto* ped = reinterpret_cast<const CPed*>(karvo::PlayerPed());
    EXPECT_EQ(findPlayerPed(-1), ped);
    // An index of -1 gives the player's ped, while 3 gives null even though a player is present.
    EXPECT_EQ(findPlayerPed(3), nullptr);
    karvo::SetPlayerPedPresent(false);
    EXPECT_EQ(findPlayerPed(-1), nullptr);
    // Calls that returned null are recorded as well, each with its argument and its result.
    const auto calls = karvo::CallsOf<karvo::FindPlayerPedCall>(karvo::Calls());
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (karvo::FindPlayerPedCall{-1, ped}));
    EXPECT_EQ(calls[1], (karvo::FindPlayerPedCall{3, nullptr}));
    EXPECT_EQ(calls[2], (karvo::FindPlayerPedCall{-1, nullptr}));
}

TEST_F(KarvoWorld, FramesRunTheUpdateAndNumberTheCalls) {
    karvo::SetClock(16u);
    // A frame records one GameProcessCall, stamped with the frame number and the clock at that
    // moment.
    karvo::RunFrame();
    karvo::SetClock(32u);
    karvo::RunFrame();
    EXPECT_EQ(karvo::FrameCount(), 2u);
    // TakeCalls hands over the records and leaves the list empty, as the last check shows.
    const std::vector<karvo::HostCall> calls = karvo::TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    // Numbering starts at 1: a call made during the first frame after a reset carries 1, not 0.
    EXPECT_EQ(calls[0], (karvo::HostCall{1, 16u, karvo::GameProcessCall{}}));
    EXPECT_EQ(calls[1], (karvo::HostCall{2, 32u, karvo::GameProcessCall{}}));
    EXPECT_TRUE(karvo::Calls().empty());
}

// The blink adds the address to the clock before it shifts by 9 bits: objects whose low
// 9 bits vary make that carry happen in the game too.
TEST_F(KarvoWorld, ObjectsLieAStrideApartThatVariesTheirLowNineBits) {
    std::vector<std::uintptr_t> addresses;
    for (int i = 0; i < 4; ++i) {
        const karvo::Object* object = karvo::AddObject({});
        ASSERT_NE(object, nullptr);
        addresses.push_back(reinterpret_cast<std::uintptr_t>(object));
    }
    // The first object lies on a 4096-byte boundary, so the low bits of the later addresses depend
    // on the stride alone.
    EXPECT_EQ(addresses[0] % 4096u, 0u);
    std::vector<std::uintptr_t> lowBits;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        EXPECT_EQ(addresses[i] - addresses[0], 0x1A8u * i);
        lowBits.push_back(addresses[i] & 0x1FFu);
    }
    // The stride 0x1A8 is no multiple of 0x200, so the low nine bits move: two strides are 0x350,
    // which leaves 0x150, and three are 0x4F8, which leaves 0x0F8.
    EXPECT_EQ(lowBits, (std::vector<std::uintptr_t>{0x000, 0x1A8, 0x150, 0x0F8}));
    karvo::ResetWorld();
    // After a reset the first object gets the same address again, so a test can repeat a scene
    // with identical addresses.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(karvo::AddObject({})), addresses[0]);
}

// Moves the state away from its starting values first, so that a value the reset forgets shows in
// the checks below.
TEST_F(KarvoWorld, ResetBringsBackTheEmptyWorld) {
    karvo::Object* object = karvo::AddObject({});
    karvo::SetPickup(0, {object});
    karvo::SetModel(349, {});
    karvo::SetCameraPosition({1.0f, 1.0f, 1.0f});
    karvo::SetClock(5u);
    karvo::SetCutsceneRunning(1);
    karvo::SetShadowTexture(nullptr);
    karvo::SetPlayerPedPresent(false);
    karvo::RunFrame();

    karvo::ResetWorld();
    EXPECT_EQ(karvo::ObjectCount(), 0);
    EXPECT_EQ(karvo::PickupObject(0), nullptr);
    EXPECT_EQ(host::PickupFlags(karvo::PickupTable()), 0);
    EXPECT_EQ(karvo::Model(349), nullptr);
    EXPECT_EQ(host::CameraPosition(HostSymbol<CCamera>(host_symbols::kTheCamera)).x, 0.0f);
    EXPECT_EQ(karvo::Clock(), 0u);
    EXPECT_EQ(*HostSymbol<std::uint8_t>(host_symbols::kCutsceneRunning), 0);
    EXPECT_EQ(*HostSymbol<RwTexture*>(host_symbols::kShadowExplosionTex),
              karvo::DefaultShadowTexture());
    EXPECT_NE(HostSymbol<FindPlayerPedFn>(host_symbols::kFindPlayerPed)(-1), nullptr);
    EXPECT_EQ(karvo::FrameCount(), 0u);
    karvo::ClearCalls();  // the FindPlayerPed above
    EXPECT_TRUE(karvo::Calls().empty());
}

TEST_F(KarvoWorld, SlotsOutsideTheTableAreRefused) {
    // The table has 620 slots, numbered 0 to 619, so -1 and 620 are the nearest indexes outside it
    // and 619 is the last one accepted.
    EXPECT_FALSE(karvo::SetPickup(-1, {}));
    EXPECT_FALSE(karvo::SetPickup(620, {}));
    EXPECT_TRUE(karvo::SetPickup(619, {}));
    EXPECT_EQ(karvo::PickupSlot(620), nullptr);
}

// A volatile read must be carried out even when its value is unused; otherwise the compiler could
// drop the access that the death test waits for.
std::uint8_t ReadByte(const unsigned char* at) {
    return *static_cast<const volatile unsigned char*>(at);
}

TEST(KarvoWorldDeathTest, TheTableEndsAtAnInaccessiblePage) {
    karvo::ResetWorld();
    const auto* table = reinterpret_cast<const unsigned char*>(karvo::PickupTable());
    EXPECT_EQ(ReadByte(table), 0);
    // A slot is 36 bytes, so the table takes 620 * 36 = 22320 bytes and offset 22319 is its last
    // byte.
    EXPECT_EQ(ReadByte(table + 620 * 36 - 1), 0);
    // The first byte after the table must fault. EXPECT_DEATH makes the read in a child process,
    // so the fault does not end the test run.
    EXPECT_DEATH(ReadByte(table + 620 * 36), "");
}

}  // namespace
