// What the simulator's tests share: a run in a fresh folder, its configuration file, its
// picture, and where each pickup of the built-in world lands in that picture.
#pragma once

#include "png_picture.h"
#include "sim_process.h"
#include "temporary_folder.h"

#include "default_world.h"
#include "picture_key.h"
#include "picture_layout.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

inline constexpr int kDefaultPanels = 8;
inline constexpr int kDefaultPanelSize = 256;
// The built-in world's 17 colour categories, money and collectibles.
inline constexpr int kLegendEntries = 19;
inline constexpr const char* kConfigFile = "zarn-config/Orvalis.ini";
inline constexpr const char* kPictureFile = "orvalis-preview.png";

class SimTest : public ::testing::Test {
protected:
    SimResult Run(const std::vector<std::string>& arguments = {}) const {
        return RunSimulator(folder_.Path(), arguments);
    }
    std::string InFolder(const std::string& name) const { return folder_.File(name); }

    TemporaryFolder folder_;
};

// The text with every "@" replaced by the folder: cases name the test's folder so.
std::string InTestFolder(std::string text, const std::string& folder);

// The "key = value" lines of an INI file, by section and key.
using IniValues = std::map<std::string, std::map<std::string, std::string>>;
IniValues ParseIni(const std::string& text);

// The file with the value of `key` in `section` replaced, or added when it is missing.
std::string WithIniValue(const std::string& text, const std::string& section,
                         const std::string& key, const std::string& value);

// The default run's legend: the 17 categories, money and collectibles with their tags.
const std::vector<sim::LegendEntry>& DefaultLegend();

// The default world's picture: panels in rows within 1,280 pixels, the frame reaching from
// 23 m south of the camera (the money ring and a margin of 3 m) to 33 m north (the
// farthest pickup at 30 m and the margin).
sim::PictureLayout DefaultPictureLayout(int panels = kDefaultPanels,
                                        int panelSize = kDefaultPanelSize);

// The pixel at the pickup's place in the given panel of the default picture.
Rgb PixelAtPickup(const PngPicture& picture, int panel, const sim::WorldPickup& pickup);

// The glow leaves these slots alone whatever the model: collected, hidden or removed.
bool IsSkippedSlot(const sim::WorldPickup& pickup);
