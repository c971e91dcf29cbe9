// The simulator with no options: the plug-in starts, the configuration file is written
// with every setting, the picture has the strip's size, the summary says what happened.
#include "sim_fixture.h"

#include <filesystem>
#include <set>

namespace {

// Runs the simulator and checks the files it leaves in the test's folder against the summary it
// prints. The first test takes a run without options and compares the keys of its configuration
// file with this table. The second runs twice over one folder, so that the later run meets a file
// edited in between. The third moves the outputs by options and looks into the picture's pixels.
const std::map<std::string, std::set<std::string>> kEverySetting = {
    {"Colors",
     {"Default", "Melee", "Throwable", "Handgun", "Shotgun", "Submachine", "Assault", "Sniper",
      "Heavy", "Misc", "Health", "Armour", "Gift", "Special1", "PropertySale", "PropertyLocked",
      "Yellow"}},
    {"CoronaSettings",
     {"PickupCoronaIntensity", "PickupCenteredCoronaIntensity", "PickupOuterCoronaIntensity",
      "PickupInnerCoronaIntensity", "MoneyCoronaType", "CollectibleCoronaType",
      "CenteredCoronaType", "OtherCoronaType", "CoronaScale"}},
    {"Settings",
     {"DoBBoxCorona", "DoMoneyGlowing", "DoCollectiblesGlowing", "DisableInCutscene", "EmitLight",
      "RandomPickupsGlowing"}},
};

// Drops the values and keeps the names, so that one comparison with kEverySetting catches a
// missing key and an unexpected one alike. A section enters the result with its first key; one
// without keys would not appear.
std::map<std::string, std::set<std::string>> KeysOf(const IniValues& values) {
    std::map<std::string, std::set<std::string>> keys;
    for (const auto& [section, entries] : values) {
        for (const auto& [key, value] : entries) {
            keys[section].insert(key);
        }
    }
    return keys;
}

TEST_F(SimTest, DefaultRunWritesEverySettingAndTheStrip) {
    const SimResult result = Run();
    ASSERT_EQ(result.exitStatus, 0) << result.err;

    const IniValues values = ParseIni(ReadFile(InFolder(kConfigFile)));
    EXPECT_EQ(KeysOf(values), kEverySetting);
    EXPECT_EQ(values.at("Colors").at("Shotgun"), "45 155 90 255");
    EXPECT_EQ(values.at("CoronaSettings").at("CoronaScale"), "1.000000");

    const sim::PictureLayout layout = DefaultPictureLayout();
    const std::optional<PngSize> size = ReadPngHeader(InFolder(kPictureFile));
    ASSERT_TRUE(size.has_value()) << "not a PNG file";
    EXPECT_EQ(size->width, static_cast<std::uint32_t>(layout.Width()));
    EXPECT_EQ(size->height, static_cast<std::uint32_t>(layout.Height()));

    EXPECT_NE(result.out.find("KARVO Orvalis 1.4"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Orvalis.ini (created"), std::string::npos) << result.out;
    // The last frame starts one step short of frames times step: 255 steps of 16 ms after 0 give
    // 4080.
    EXPECT_NE(result.out.find("frames:    256, clock 0 to 4080 ms"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("hook cost: median"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("asked nothing"), std::string::npos) << result.out;
}

TEST_F(SimTest, SecondRunReadsTheFileAndKeepsAnEdit) {
    // This run only creates the configuration file to edit. It also goes without a picture, since
    // the check at the end finds one left by either run.
    ASSERT_EQ(Run({"--no-png"}).exitStatus, 0);
    const std::string path = InFolder(kConfigFile);
    WriteFile(path, WithIniValue(ReadFile(path), "Colors", "Shotgun", "0 0 255"));

    const SimResult second = Run({"--no-png"});
    ASSERT_EQ(second.exitStatus, 0) << second.err;
    EXPECT_NE(second.out.find("Orvalis.ini (read)"), std::string::npos) << second.out;
    // Read from disk again after the second run: the edit must still have its three numbers,
    // neither put back to the default 45 155 90 255 nor completed with a fourth.
    EXPECT_EQ(ParseIni(ReadFile(path)).at("Colors").at("Shotgun"), "0 0 255");
    EXPECT_FALSE(std::filesystem::exists(InFolder(kPictureFile)));
}

// Another folder through --config-dir, a picture under another name, fewer frames than
// panels: every panel is drawn (the camera's mark at its centre) and the run keeps its
// frames and clock.
TEST_F(SimTest, OptionsMoveTheOutputsAndShapeTheRun) {
    const SimResult result =
        Run({"--config-dir", "elsewhere", "--png", "small.png", "--panels", "3", "--panel-size",
             "96", "--frames", "2", "--step-ms", "33", "--start-ms", "1000"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(InFolder("elsewhere/Orvalis.ini")));
    EXPECT_FALSE(std::filesystem::exists(InFolder(kConfigFile)));
    // Two frames are one step apart, so the clock ends at 1000 + 33 = 1033.
    EXPECT_NE(result.out.find("frames:    2, clock 1000 to 1033 ms in steps of 33 ms"),
              std::string::npos)
        << result.out;

    const sim::PictureLayout layout = DefaultPictureLayout(3, 96);
    const PngPicture picture(InFolder("small.png"));
    ASSERT_TRUE(picture.Loaded());
    EXPECT_EQ(picture.Width(), layout.Width());
    EXPECT_EQ(picture.Height(), layout.Height());
    const CVector camera = sim::DefaultWorld().camera;
    for (int panel = 0; panel < 3; ++panel) {
        // The camera's own position is the point looked up, in each panel's part of the whole
        // picture.
        const sim::PixelPoint mark = layout.InPicture(panel, camera, camera.x, camera.y);
        const Rgb pixel = picture.At(static_cast<int>(mark.x), static_cast<int>(mark.y));
        // More than 200 per channel on average, so the mark must be nearly white: a strong colour
        // such as 255 255 0 sums to 510 and fails. With two frames for three panels, a panel left
        // undrawn shows up here.
        EXPECT_GT(pixel.red + pixel.green + pixel.blue, 600) << "panel " << panel;
    }
}

}  // namespace
