// Every offset, fixed location and count the plug-in binds, held against the game's own
// numbers as the fixtures write them: a change on either side fails here.
#include "host_contract.h"

#include "host/host_locations.h"
#include "host/host_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

// Both values are held as 64-bit unsigned numbers, so locations, record offsets, sizes and a slot
// count can share one table and one comparison.
struct LayoutCase {
    // Doubles as the last part of the test's name, so it must be unique among the rows and made
    // only of letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::uint64_t plugin;
    std::uint64_t game;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside LayoutCase.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class HostLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// EXPECT_EQ prints its two operands in decimal; the streamed text repeats them in hexadecimal, the
// form offsets are usually written in, so 33 also appears as 0x21.
TEST_P(HostLayoutTest, PluginConstantIsTheGames) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(c.plugin, c.game) << std::hex << std::showbase << "plug-in " << c.plugin << ", game "
                                << c.game;
}

// A new constant is covered only once it has a row here. The pickup size takes two rows against
// the same game number: one checks the constant and the other sizeof(CPickup), so a member added
// to the record is caught even while the constant still agrees.
INSTANTIATE_TEST_SUITE_P(
    Rows, HostLayoutTest,
    ::testing::Values(
        LayoutCase{"PickupsLocation", host_locations::kPickupsOffset,
                   host_contract::kPickupsLocation},
        LayoutCase{"ModelInfoPtrsLocation", host_locations::kModelInfoPtrsOffset,
                   host_contract::kModelInfoPtrsLocation},
        LayoutCase{"PickupCount", static_cast<std::uint64_t>(host_locations::kPickupCount),
                   static_cast<std::uint64_t>(host_contract::kPickupCount)},
        LayoutCase{"PickupSize", host_layout::kPickupSize, host_contract::kPickupSize},
        LayoutCase{"PickupSizeOfRecord", sizeof(CPickup), host_contract::kPickupSize},
        LayoutCase{"PickupObject", host_layout::kPickupObject, host_contract::kPickupObject},
        LayoutCase{"PickupGlowByte", host_layout::kPickupGlowByte, host_contract::kPickupGlowByte},
        LayoutCase{"PickupFlags", host_layout::kPickupFlags, host_contract::kPickupFlags},
        LayoutCase{"ObjectTransform", host_layout::kObjectTransform,
                   host_contract::kObjectTransform},
        LayoutCase{"ObjectMatrix", host_layout::kObjectMatrix, host_contract::kObjectMatrix},
        LayoutCase{"ObjectModelId", host_layout::kObjectModelId, host_contract::kObjectModelId},
        LayoutCase{"ObjectState", host_layout::kObjectState, host_contract::kObjectState},
        LayoutCase{"MatrixRow0", host_layout::kMatrixRow0, host_contract::kMatrixRow0},
        LayoutCase{"MatrixRow1", host_layout::kMatrixRow1, host_contract::kMatrixRow1},
        LayoutCase{"MatrixRow2", host_layout::kMatrixRow2, host_contract::kMatrixRow2},
        LayoutCase{"MatrixTranslation", host_layout::kMatrixTranslation,
                   host_contract::kMatrixTranslation},
        LayoutCase{"CameraPosition", host_layout::kCameraPosition, host_contract::kCameraPosition},
        LayoutCase{"PedLightBlock", host_layout::kPedLightBlock, host_contract::kPedLightBlock},
        LayoutCase{"ModelInfoEntrySize", host_layout::kModelInfoEntrySize,
                   host_contract::kModelInfoEntrySize},
        LayoutCase{"ModelInfoBoundingBox", host_layout::kModelInfoBoundingBox,
                   host_contract::kModelInfoBoundingBox},
        LayoutCase{"BoxMin", host_layout::kBoxMin, host_contract::kBoxMin},
        LayoutCase{"BoxMax", host_layout::kBoxMax, host_contract::kBoxMax}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
