// The modding document's walk-through on the desktop: its two plug-ins run with --mod beside
// Orvalis over a world file that places their own models. The second plug-in's recolour and
// its log line, and the hooking plug-in's hidden model, show in the summary, the
// explanation, the trace and the picture.
#include "sim_fixture.h"

#include "sim_test_paths.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace {

// Model 1580 is the second plug-in's, in Special2 as it sets it (20, 200, 100); the hooking
// plug-in passes no pickup of model 1581 on to Orvalis; the shotgun keeps its own colour.
constexpr const char* kWorld = R"({
  "camera": [0, 0, 2],
  "models": [{"model": 1580, "box": {"min": [-0.2, -0.2, -0.4], "max": [0.2, 0.2, 0.4]}}],
  "pickups": [{"slot": 0, "model": 1580, "position": [4, 0, 1]},
              {"slot": 1, "model": 1581, "position": [-4, 0, 1]},
              {"slot": 2, "model": 349, "position": [0, 4, 1]}]
})";
constexpr CVector kCamera{0.0f, 0.0f, 2.0f};

Rgb PixelAt(const PngPicture& picture, float x, float y) {
    // The money ring and a margin of 3 m reach past every pickup, north and south.
    sim::PictureLayout layout{1, kDefaultPanelSize};
    layout.frame = {23.0f, 23.0f};
    const sim::PixelPoint at = layout.InPicture(0, kCamera, x, y);
    return picture.At(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
}

TEST_F(SimTest, WalkThroughPluginsBesideOrvalisShowEverywhere) {
    WriteFile(InFolder("world.json"), kWorld);
    // At 2560 ms both blinking coronas of every pickup are lit (blink steps 5 to 7).
    const SimResult result =
        Run({"--world", "world.json", "--mod", sim_test::kSecondMod, "--mod", sim_test::kHookingMod,
             "--frames", "2", "--start-ms", "2560", "--panels", "1", "--trace", "trace.jsonl",
             "--explain", "model:1580", "--explain", "1"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;

    EXPECT_NE(result.out.find("mod:       Second Mod 1.0"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("3 pickups (3 coloured, 0 centred, 0 money, 0 collectible), camera "
                              "at (0, 0, 2), from " +
                              InFolder("world.json")),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.err.find("SecondMod: model 1580 glows in 20 200 100, start 1"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find(": coloured glow in Special2 20 200 100: outer lit corona 9 90 45 "
                              "at intensity 96, size 0.76"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("explain:   slot 1 (model 1581)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("(0 calls made, 6 due) (another plug-in's doing)"), std::string::npos)
        << result.out;

    std::istringstream lines(ReadFile(InFolder("trace.jsonl")));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const nlohmann::json start = nlohmann::json::parse(line);
    EXPECT_EQ(start.at("colours").at("Special2"), nlohmann::json::array({20, 200, 100, 255}));
    EXPECT_EQ(start.at("modelColours").at("1580"), "Special2");
    std::map<int, int> callsBySlot;
    while (std::getline(lines, line)) {
        const nlohmann::json call = nlohmann::json::parse(line);
        if (!call.contains("pickup")) {
            continue;
        }
        const nlohmann::json& pickup = call.at("pickup");
        ++callsBySlot[pickup.at("slot").get<int>()];
        if (pickup.at("slot") == 0 && pickup.at("part") == "outer" &&
            call.at("function") == "CCoronas::RegisterCorona") {
            EXPECT_EQ(pickup.at("category"), "Special2") << line;
            const nlohmann::json& arguments = call.at("arguments");
            EXPECT_EQ(arguments.at("red"), 9) << line;
            EXPECT_EQ(arguments.at("green"), 90) << line;
            EXPECT_EQ(arguments.at("blue"), 45) << line;
        }
    }
    EXPECT_GT(callsBySlot[0], 0);
    EXPECT_EQ(callsBySlot.count(1), 0u) << "the hooked glow left model 1581 dark";
    EXPECT_GT(callsBySlot[2], 0);

    const PngPicture picture(InFolder(kPictureFile));
    ASSERT_TRUE(picture.Loaded());
    const Rgb lantern = PixelAt(picture, 4.0f, 0.0f);
    EXPECT_GT(lantern.green, lantern.red + 40) << "the lantern glows green";
    EXPECT_GT(lantern.green, lantern.blue + 20) << "the lantern glows green";
    const Rgb hidden = PixelAt(picture, -4.0f, 0.0f);
    EXPECT_LT(std::max({hidden.red, hidden.green, hidden.blue}), 40) << "model 1581 stays dark";
}

}  // namespace
