// The picture as a player reads it at 1,280 pixels: two rows of four panels, a tag under
// every glow naming its category, and a legend whose swatches show each category as the
// panels draw it, outlined, and marked off when the settings switch it off.
#include "sim_fixture.h"

#include "canvas.h"
#include "text_stamp.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

struct TaggedCategory {
    const char* text;  // as the legend writes it
    std::vector<std::uint16_t> models;
};

// Every category of the built-in world, with its models as the colour map gives them.
const TaggedCategory kTaggedCategories[] = {
    {"DF Default", {1241, 1253, 1254, 1313, 1314, 1277, 1550, 1551, 1552}},
    {"ME Melee", {331, 333, 334, 335, 336, 337, 338, 339, 341}},
    {"TH Throwable", {342, 343, 344, 363}},
    {"HG Handgun", {346, 347, 348}},
    {"SG Shotgun", {349, 350, 351}},
    {"SM Submachine", {352, 353, 372}},
    {"AS Assault", {355, 356}},
    {"SN Sniper", {357, 358}},
    {"HV Heavy", {359, 360, 361, 362}},
    {"MI Misc", {366, 371}},
    {"HE Health", {1240}},
    {"AR Armour", {1242}},
    {"GI Gift", {321, 322, 323, 324, 325, 326}},
    {"S1 Special1", {365, 367, 368, 369, 370}},
    {"PS PropertySale", {1273}},
    {"PL PropertyLocked", {1272, 1275}},
    {"YE Yellow", {1239, 1247, 1274}},
    {"$ money", {1212}},
    {"C collectibles", {953, 954, 2782}},
};
constexpr int kShotgunEntry = 4;
constexpr int kMoneyEntry = 17;
constexpr int kCollectiblesEntry = 18;
static_assert(std::size(kTaggedCategories) == kLegendEntries);

Rgb ToRgb(sim::Colour colour) {
    return {static_cast<int>(colour.red), static_cast<int>(colour.green),
            static_cast<int>(colour.blue)};
}

// The picture's pixels in the box equal the text drawn in `ink` on `paper` at (left, top).
::testing::AssertionResult ShowsText(const PngPicture& picture, const sim::PixelBox& box, int left,
                                     int top, const std::string& text, int scale, Rgb ink,
                                     Rgb paper) {
    const auto asColour = [](Rgb rgb) {
        return sim::Colour{static_cast<float>(rgb.red), static_cast<float>(rgb.green),
                           static_cast<float>(rgb.blue)};
    };
    sim::Canvas expected(box.right - box.left, box.bottom - box.top, asColour(paper));
    sim::StampText(expected, left - box.left, top - box.top, text, asColour(ink), scale);
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (picture.At(x, y) != ToRgb(expected.Shown(x - box.left, y - box.top))) {
                return ::testing::AssertionFailure()
                       << "\"" << text << "\" is not drawn at (" << left << ", " << top
                       << "): pixel (" << x << ", " << y << ") differs";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

Rgb Background(const PngPicture& picture) {
    return picture.At(0, 0);
}

// The first pixel in the box, row by row, that is not `paper`: the text's colour.
Rgb InkIn(const PngPicture& picture, const sim::PixelBox& box, Rgb paper) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (picture.At(x, y) != paper) {
                return picture.At(x, y);
            }
        }
    }
    return paper;
}

// The legend text's box: the text's width, and its rows with the descenders.
::testing::AssertionResult ShowsLegendText(const PngPicture& picture,
                                           const sim::PictureLayout& layout, int entry,
                                           const std::string& text, Rgb ink) {
    const int scale = layout.TextScale();
    const int left = layout.NameLeft(entry);
    const int top = layout.NameTop(entry);
    const sim::PixelBox box{left, top, left + sim::TextWidth(text, scale), top + 9 * scale};
    return ShowsText(picture, box, left, top, text, scale, ink, Background(picture));
}

Rgb Inside(const PngPicture& picture, const sim::PixelBox& box) {
    return picture.At((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// Every pixel of the box's border in one colour other than the background.
void ExpectOutlined(const PngPicture& picture, const sim::PixelBox& box, const char* name) {
    const Rgb outline = picture.At(box.left, box.top);
    EXPECT_NE(outline, Background(picture)) << name;
    for (int x = box.left; x < box.right; ++x) {
        EXPECT_EQ(picture.At(x, box.top), outline) << name;
        EXPECT_EQ(picture.At(x, box.bottom - 1), outline) << name;
    }
    for (int y = box.top; y < box.bottom; ++y) {
        EXPECT_EQ(picture.At(box.left, y), outline) << name;
        EXPECT_EQ(picture.At(box.right - 1, y), outline) << name;
    }
}

bool IsOfCategory(const sim::WorldPickup& pickup, const TaggedCategory& category) {
    return std::find(category.models.begin(), category.models.end(), pickup.model) !=
           category.models.end();
}

// Within a metre of the 14 m and 20 m rings, or of the camera's mark, a glow shows the
// guide's grey through it.
bool OnAGuide(const sim::WorldPickup& pickup) {
    const float distance = std::hypot(pickup.x, pickup.y);
    return distance < 2.5f || std::abs(distance - 14.0f) < 1.0f ||
           std::abs(distance - 20.0f) < 1.0f;
}

// The brightest of the category's glow centres over the panels, the first of equals.
Rgb BrightestCentre(const PngPicture& picture, const TaggedCategory& category) {
    Rgb brightest{-1, -1, -1};
    for (int panel = 0; panel < kDefaultPanels; ++panel) {
        for (const sim::WorldPickup& pickup : sim::DefaultWorld().pickups) {
            if (!IsOfCategory(pickup, category) || OnAGuide(pickup)) {
                continue;
            }
            const Rgb centre = PixelAtPickup(picture, panel, pickup);
            if (centre.red + centre.green + centre.blue >
                brightest.red + brightest.green + brightest.blue) {
                brightest = centre;
            }
        }
    }
    return brightest;
}

TEST_F(SimTest, DefaultPictureIsTwoRowsOfFourWithin1280Pixels) {
    ASSERT_EQ(Run().exitStatus, 0);
    const PngPicture picture(InFolder(kPictureFile));
    ASSERT_TRUE(picture.Loaded());
    // Four panels of 256 and five gaps of 6.
    EXPECT_EQ(picture.Width(), 1054);
    EXPECT_LE(picture.Width(), 1280);
    const sim::PictureLayout layout = DefaultPictureLayout();
    EXPECT_EQ(layout.Columns(), 4);
    EXPECT_EQ(layout.Rows(), 2);
    EXPECT_EQ(layout.frame.northMetres, 33.0f);
    EXPECT_EQ(layout.frame.southMetres, 23.0f);
    EXPECT_EQ(picture.Height(), layout.Height());
    const CVector camera = sim::DefaultWorld().camera;
    for (int panel = 0; panel < kDefaultPanels; ++panel) {
        const sim::Pixel mark = layout.PixelOf(panel, camera, camera.x, camera.y);
        const Rgb pixel = picture.At(mark.x, mark.y);
        EXPECT_GT(pixel.red + pixel.green + pixel.blue, 600) << "no camera in panel " << panel;
    }
    EXPECT_EQ(layout.PanelLeft(4), layout.PanelLeft(0));
    EXPECT_GT(layout.PanelTop(4), layout.PanelTop(0) + layout.PanelHeight());
}

struct LayoutCase {
    int panels;
    int panelSize;
    int columns;
    int rows;
};

// As many panels to a row as fit 1,280 pixels, the rows as even as they go.
const LayoutCase kLayouts[] = {
    {8, 256, 4, 2}, {8, 192, 4, 2}, {8, 96, 8, 1},   {8, 512, 2, 4},
    {3, 96, 3, 1},  {5, 256, 3, 2}, {1, 1024, 1, 1}, {32, 64, 16, 2},
};

TEST(PictureLayout, RowsFit1280PixelsAtEveryPanelSize) {
    for (const LayoutCase& shape : kLayouts) {
        const sim::PictureLayout layout{shape.panels, shape.panelSize};
        EXPECT_EQ(layout.Columns(), shape.columns) << shape.panels << " of " << shape.panelSize;
        EXPECT_EQ(layout.Rows(), shape.rows) << shape.panels << " of " << shape.panelSize;
        EXPECT_LE(layout.Width(), std::max(1280, shape.panelSize + 12));
    }
}

// Every panel names every category at one of its pickups at least, in letters a player
// can read, not by a colour to match.
TEST_F(SimTest, EveryCategoryIsTaggedInEveryPanel) {
    ASSERT_EQ(Run().exitStatus, 0);
    const PngPicture picture(InFolder(kPictureFile));
    ASSERT_TRUE(picture.Loaded());
    const sim::PictureLayout layout = DefaultPictureLayout();
    const sim::World& world = sim::DefaultWorld();
    for (const TaggedCategory& category : kTaggedCategories) {
        const std::string text = category.text;
        const std::string tag = text.substr(0, text.find(' '));
        for (int panel = 0; panel < kDefaultPanels; ++panel) {
            bool tagged = false;
            for (const sim::WorldPickup& pickup : world.pickups) {
                if (tagged || !IsOfCategory(pickup, category)) {
                    continue;
                }
                const sim::PixelBox plate =
                    layout.TagPlate(panel, world.camera, pickup.x, pickup.y, tag);
                const Rgb paper = picture.At(plate.left, plate.top);
                const Rgb ink = InkIn(picture, plate, paper);
                tagged = ink != paper && ShowsText(picture, plate, plate.left + 1, plate.top + 1,
                                                   tag, 1, ink, paper);
            }
            EXPECT_TRUE(tagged) << tag << " is not under any of its pickups in panel " << panel;
        }
    }
}

TEST_F(SimTest, LegendSwatchesShowTheCategoriesAsDrawn) {
    ASSERT_EQ(Run().exitStatus, 0);
    const PngPicture picture(InFolder(kPictureFile));
    ASSERT_TRUE(picture.Loaded());
    const sim::PictureLayout layout = DefaultPictureLayout();
    const sim::PixelBox firstName{layout.NameLeft(0), layout.NameTop(0), layout.NameLeft(0) + 20,
                                  layout.NameTop(0) + 20};
    const Rgb ink = InkIn(picture, firstName, Background(picture));
    for (int entry = 0; entry < kLegendEntries; ++entry) {
        const TaggedCategory& category = kTaggedCategories[entry];
        const sim::PixelBox swatch = layout.Swatch(entry);
        EXPECT_EQ(Inside(picture, swatch), BrightestCentre(picture, category)) << category.text;
        ExpectOutlined(picture, swatch, category.text);
        EXPECT_TRUE(ShowsLegendText(picture, layout, entry, category.text, ink));
    }
    // Money glows at a green of 31 at most, never the bright green of a setting.
    const Rgb money = Inside(picture, layout.Swatch(kMoneyEntry));
    EXPECT_LT(money.green, 160);
    EXPECT_GT(money.green, money.red + 40);
}

// Switched off: no colour in the swatch, but its outline, and "off" after the name.
TEST_F(SimTest, LegendMarksWhatTheSettingsSwitchOff) {
    ASSERT_EQ(Run({"--no-png"}).exitStatus, 0);
    const std::string path = InFolder(kConfigFile);
    std::string text = ReadFile(path);
    text = WithIniValue(text, "Settings", "DoMoneyGlowing", "0");
    text = WithIniValue(text, "Settings", "DoCollectiblesGlowing", "0");
    text = WithIniValue(text, "Colors", "Shotgun", "0 0 0");
    WriteFile(path, text);
    ASSERT_EQ(Run().exitStatus, 0);
    const PngPicture picture(InFolder(kPictureFile));
    ASSERT_TRUE(picture.Loaded());
    const sim::PictureLayout layout = DefaultPictureLayout();
    const sim::PixelBox firstName{layout.NameLeft(0), layout.NameTop(0), layout.NameLeft(0) + 20,
                                  layout.NameTop(0) + 20};
    const Rgb ink = InkIn(picture, firstName, Background(picture));
    for (int entry : {kShotgunEntry, kMoneyEntry, kCollectiblesEntry}) {
        const std::string name = std::string(kTaggedCategories[entry].text) + " off";
        EXPECT_TRUE(ShowsLegendText(picture, layout, entry, name, ink));
        EXPECT_EQ(Inside(picture, layout.Swatch(entry)), Background(picture)) << name;
        ExpectOutlined(picture, layout.Swatch(entry), name.c_str());
    }
    EXPECT_TRUE(ShowsLegendText(picture, layout, kShotgunEntry + 1, "SM Submachine", ink));
}

TEST_F(SimTest, LegendShowsTheColourThePlayerSet) {
    ASSERT_EQ(Run({"--no-png"}).exitStatus, 0);
    const std::string path = InFolder(kConfigFile);
    WriteFile(path, WithIniValue(ReadFile(path), "Colors", "Shotgun", "0 0 255"));
    ASSERT_EQ(Run().exitStatus, 0);
    const PngPicture picture(InFolder(kPictureFile));
    const Rgb swatch = Inside(picture, DefaultPictureLayout().Swatch(kShotgunEntry));
    EXPECT_GT(swatch.blue, 150);
    EXPECT_GT(swatch.blue, 4 * std::max(swatch.red, swatch.green));
}

// Text cut at the picture's edge would leave its pixels in the last columns.
TEST_F(SimTest, SinglePanelCaptionAndLegendStayWithinThePicture) {
    ASSERT_EQ(Run({"--panels", "1"}).exitStatus, 0);
    const PngPicture picture(InFolder(kPictureFile));
    ASSERT_TRUE(picture.Loaded());
    const sim::PictureLayout layout = DefaultPictureLayout(1);
    EXPECT_GT(layout.CaptionLines(), 1);
    EXPECT_EQ(picture.Width(), layout.Width());
    EXPECT_EQ(picture.Height(), layout.Height());
    const Rgb background = Background(picture);
    for (int y = layout.CaptionTop(); y < picture.Height(); ++y) {
        for (int x = picture.Width() - sim::PictureLayout::kGap; x < picture.Width(); ++x) {
            ASSERT_EQ(picture.At(x, y), background) << x << ", " << y;
        }
    }
}

}  // namespace
