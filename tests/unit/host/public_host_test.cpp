// The public host header as a plug-in uses it: the record layouts against the game's own
// numbers written out here, the accessors over records laid out in memory, and the camera
// and shadow texture reached through Orvalis's handle even where the game exports the same
// names.
#include <orvalis/host.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstring>

// The test stands in for Orvalis, which defines the table's address.
CPickup* aPickups = nullptr;

namespace {

struct OffsetCase {
    const char* name;
    std::size_t header;
    std::size_t contract;
};

TEST(PublicHostHeader, LaysRecordsOutAtTheGamesOffsets) {
    const OffsetCase cases[] = {
        {"CPickup object", offsetof(CPickup, m_aObject), 0x04},
        {"CPickup glow byte", offsetof(CPickup, m_nGlowByte), 0x20},
        {"CPickup flags", offsetof(CPickup, m_nFlags), 0x21},
        {"CPickup size", sizeof(CPickup), 36},
        {"CPickup alignment", alignof(CPickup), 1},
        {"CVector size", sizeof(CVector), 12},
        {"CVector z", offsetof(CVector, z), 8},
        {"RwV3d size", sizeof(RwV3d), 12},
        {"CSimpleTransform size", sizeof(CSimpleTransform), 16},
        {"object transform", orvalis::host_offsets::kObjectTransform, 0x08},
        {"object matrix", orvalis::host_offsets::kObjectMatrix, 0x18},
        {"object model id", orvalis::host_offsets::kObjectModelId, 0x32},
        {"object state", orvalis::host_offsets::kObjectState, 0x1A4},
        {"matrix translation", orvalis::host_offsets::kMatrixTranslation, 0x30},
        {"camera position", orvalis::host_offsets::kCameraPosition, 0x8E4},
        {"pickup slots", static_cast<std::size_t>(orvalis::host_offsets::kPickupCount), 620},
    };
    for (const OffsetCase& c : cases) {
        EXPECT_EQ(c.header, c.contract) << c.name;
    }
}

template <typename T>
void Put(void* record, std::size_t offset, T value) {
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

// A table of 620 slots, one object on a simple transform, one on a matrix.
struct PickupWorld {
    std::array<CPickup, 620> table{};
    alignas(16) std::array<unsigned char, 0x200> plainObject{};
    alignas(16) std::array<unsigned char, 0x200> matrixObject{};
    alignas(16) std::array<unsigned char, 0x40> matrix{};

    PickupWorld() {
        Put(plainObject.data(), 0x32, std::uint16_t{1580});
        Put(matrixObject.data(), 0x32, std::uint16_t{349});
        Put(matrixObject.data(), 0x18, reinterpret_cast<std::uintptr_t>(matrix.data()));
        Put(&table[5], 0x04, reinterpret_cast<std::uintptr_t>(plainObject.data()));
        Put(&table[5], 0x21, std::uint8_t{8});
        Put(&table[619], 0x04, reinterpret_cast<std::uintptr_t>(matrixObject.data()));
        Put(&table[619], 0x21, std::uint8_t{9});
        aPickups = table.data();
    }
    ~PickupWorld() { aPickups = nullptr; }
};

TEST(PublicHostHeader, ReadsAPickupsSlotModelPositionAndFlags) {
    PickupWorld world;
    const CPickup* plain = &world.table[5];
    const CPickup* onMatrix = &world.table[619];
    const CPickup* empty = &world.table[0];

    EXPECT_EQ(orvalis::PickupSlot(plain), 5);
    EXPECT_EQ(orvalis::PickupSlot(onMatrix), 619);
    EXPECT_EQ(orvalis::PickupModel(plain), 1580);
    EXPECT_EQ(orvalis::PickupModel(onMatrix), 349);
    EXPECT_EQ(orvalis::PickupModel(empty), -1);
    EXPECT_EQ(orvalis::PickupFlags(plain), 8);
    EXPECT_EQ(orvalis::PickupFlags(onMatrix), 9);
    EXPECT_EQ(orvalis::PickupObject(plain),
              reinterpret_cast<std::uintptr_t>(world.plainObject.data()));
    // The position is the game's own: the simple transform's at 0x08, or the matrix's
    // translation at 0x30.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(orvalis::PickupPosition(plain)),
              world.plainObject.data() + 0x08);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(orvalis::PickupPosition(onMatrix)),
              world.matrix.data() + 0x30);
    EXPECT_EQ(orvalis::PickupPosition(empty), nullptr);
}

TEST(PublicHostHeader, GivesNoSlotOutsideTheBoundTable) {
    PickupWorld world;
    CPickup stray{};
    const auto* between = reinterpret_cast<const CPickup*>(
        reinterpret_cast<const unsigned char*>(&world.table[3]) + 1);
    EXPECT_EQ(orvalis::PickupSlot(&stray), -1);
    EXPECT_EQ(orvalis::PickupSlot(between), -1);
    EXPECT_EQ(orvalis::PickupSlot(world.table.data() + 620), -1);
    aPickups = nullptr;
    EXPECT_EQ(orvalis::PickupSlot(&world.table[5]), -1);
}

// The game is loaded globally first, as the loader's process has it; its TheCamera is the
// camera object itself, Orvalis's the address Orvalis bound.
TEST(PublicHostHeader, ReachesOrvalissCameraAndTextureNotTheGames) {
    EXPECT_EQ(orvalis::Camera(), nullptr) << "Orvalis is not loaded yet";
    void* game = dlopen(KARVO_LIBRARY_PATH, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(game, nullptr) << dlerror();
    void* orvalis = dlopen(ORVALIS_LIBRARY_PATH, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(orvalis, nullptr) << dlerror();

    auto* boundCamera = static_cast<CCamera**>(dlsym(orvalis, "TheCamera"));
    auto* boundTexture = static_cast<RwTexture***>(dlsym(orvalis, "gpShadowExplosionTex"));
    ASSERT_NE(boundCamera, nullptr);
    ASSERT_NE(boundTexture, nullptr);
    ASSERT_NE(static_cast<void*>(boundCamera), dlsym(RTLD_DEFAULT, "TheCamera"));
    EXPECT_EQ(orvalis::Camera(), nullptr) << "nothing bound before OnModLoad";

    auto* camera = static_cast<CCamera*>(dlsym(game, "TheCamera"));
    auto* texture = static_cast<RwTexture**>(dlsym(game, "gpShadowExplosionTex"));
    *boundCamera = camera;
    *boundTexture = texture;
    EXPECT_EQ(orvalis::Camera(), camera);
    EXPECT_EQ(orvalis::ShadowExplosionTexture(), texture);
    *boundCamera = nullptr;
    *boundTexture = nullptr;
}

}  // namespace
