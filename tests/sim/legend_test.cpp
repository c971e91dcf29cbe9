// The picture's legend: a swatch in each colour category's colour, in the order of the
// configuration's [Colors] keys, then money and collectibles; the picture grows by the
// legend's height, and the caption is wrapped, never cut, in a single panel.
#include "sim_fixture.h"

#include <iterator>
#include <string>

namespace {

struct Swatch {
    const char* name;
    Rgb colour;
};

// Every keyed category has a model in the built-in world.
const Swatch kDefaultSwatches[] = {
    {"Default", {128, 128, 128}},      {"Melee", {97, 194, 247}},
    {"Throwable", {27, 89, 130}},      {"Handgun", {149, 194, 24}},
    {"Shotgun", {45, 155, 90}},        {"Submachine", {255, 227, 79}},
    {"Assault", {254, 137, 0}},        {"Sniper", {249, 131, 215}},
    {"Heavy", {164, 40, 178}},         {"Misc", {69, 69, 69}},
    {"Health", {255, 100, 100}},       {"Armour", {128, 255, 128}},
    {"Gift", {243, 68, 103}},          {"Special1", {166, 226, 210}},
    {"PropertySale", {100, 255, 100}}, {"PropertyLocked", {100, 100, 255}},
    {"Yellow", {255, 255, 100}},       {"money", {0, 255, 0}},
    {"collectibles", {255, 255, 255}},
};
constexpr int kShotgunEntry = 4;
constexpr int kEntries = std::size(kDefaultSwatches);
static_assert(kEntries == kLegendEntries);

Rgb SwatchCentre(const PngPicture& picture, const sim::PictureLayout& layout, int entry) {
    const sim::PixelBox box = layout.Swatch(entry);
    return picture.At((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

TEST_F(SimTest, LegendAddsItsHeightAndShowsEachCategoryColour) {
    ASSERT_EQ(Run({"--panel-size", "96"}).exitStatus, 0);
    const PngPicture picture(InFolder(kPictureFile));
    ASSERT_TRUE(picture.Loaded());
    const sim::PictureLayout bare{kDefaultPanels, 96};
    const sim::PictureLayout layout{kDefaultPanels, 96, kEntries};
    // 822 pixels wide: six columns of 120, four rows of 16 and a gap of 6.
    EXPECT_EQ(picture.Width(), 822);
    EXPECT_EQ(picture.Height() - bare.Height(), 4 * 16 + 6);
    for (int entry = 0; entry < kEntries; ++entry) {
        EXPECT_EQ(SwatchCentre(picture, layout, entry), kDefaultSwatches[entry].colour)
            << kDefaultSwatches[entry].name;
    }
}

TEST_F(SimTest, LegendShowsTheColourThePlayerSet) {
    ASSERT_EQ(Run({"--no-png"}).exitStatus, 0);
    const std::string path = InFolder(kConfigFile);
    WriteFile(path, WithIniValue(ReadFile(path), "Colors", "Shotgun", "0 0 255"));
    ASSERT_EQ(Run({"--panel-size", "96"}).exitStatus, 0);
    const PngPicture picture(InFolder(kPictureFile));
    const sim::PictureLayout layout{kDefaultPanels, 96, kEntries};
    EXPECT_EQ(SwatchCentre(picture, layout, kShotgunEntry), (Rgb{0, 0, 255}));
}

// Text cut at the picture's edge would leave its pixels in the last columns.
TEST_F(SimTest, SinglePanelCaptionIsWrappedWithinThePicture) {
    ASSERT_EQ(Run({"--panels", "1"}).exitStatus, 0);
    const PngPicture picture(InFolder(kPictureFile));
    ASSERT_TRUE(picture.Loaded());
    const sim::PictureLayout layout{1, kDefaultPanelSize, kEntries};
    EXPECT_GT(layout.CaptionLines(), 1);
    const Rgb background = picture.At(picture.Width() - 1, picture.Height() - 1);
    for (int y = layout.CaptionTop(); y < layout.LegendTop(); ++y) {
        for (int x = picture.Width() - sim::PictureLayout::kGap; x < picture.Width(); ++x) {
            ASSERT_EQ(picture.At(x, y), background) << x << ", " << y;
        }
    }
    EXPECT_EQ(picture.Height(), layout.Height());
}

}  // namespace
