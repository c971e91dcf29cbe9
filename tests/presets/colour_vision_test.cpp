// The colour-vision-safe preset keeps every two of the 17 colour categories apart for
// players with normal vision and with each dichromacy; the defaults' figures are printed
// beside its own.
//
// Method: each category's colour as written in the file (red, green, blue of 0 ... 255,
// sRGB) is decoded to linear RGB; for a dichromacy it is multiplied by the matrix of
// Machado, Oliveira and Fernandes (2009) at severity 1 and each channel clamped to 0 ... 1;
// then converted to CIE XYZ and CIELAB under D65. The figure of a palette under one vision
// is the smallest CIEDE2000 distance between two of its 17 colours. The implementation is
// held to the reference pairs of Sharma, Wu and Dalal (2005).
#include "colour_vision.h"
#include "ini_entries.h"

#include <setting_texts/setting_reading.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using colour_vision::Ciede2000;
using colour_vision::Lab;
using colour_vision::Seen;
using colour_vision::Srgb;
using colour_vision::Vision;

constexpr double kSafeDistance = 10.0;
constexpr int kLeastBrightestChannel = 100;  // a colour that still glows
constexpr std::size_t kCategories = 17;

struct ReferencePair {
    Lab first;
    Lab second;
    double distance;
};

// Sharma, Wu and Dalal (2005), supplementary test data, pairs 1, 3, 4, 2 and 34.
const ReferencePair kReferencePairs[] = {
    {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
    {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
    {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
    {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

TEST(ColourVision, Ciede2000MatchesTheReferencePairs) {
    for (const ReferencePair& pair : kReferencePairs) {
        EXPECT_NEAR(Ciede2000(pair.first, pair.second), pair.distance, 0.00005);
        EXPECT_NEAR(Ciede2000(pair.second, pair.first), pair.distance, 0.00005) << "not symmetric";
    }
}

// White is L 100, a and b 0 under D65; a dichromat sees grey as grey and pure red as no red.
TEST(ColourVision, SimulationKeepsWhiteAndGreyAndLosesRed) {
    const Lab white = Seen({255, 255, 255}, Vision::kNormal);
    EXPECT_NEAR(white.lightness, 100.0, 0.01);
    EXPECT_NEAR(white.a, 0.0, 0.01);
    EXPECT_NEAR(white.b, 0.0, 0.01);
    for (Vision vision : colour_vision::kVisions) {
        EXPECT_LT(Ciede2000(Seen({128, 128, 128}, vision), Seen({128, 128, 128}, Vision::kNormal)),
                  1.0)
            << colour_vision::VisionName(vision);
    }
    const double redToGreen =
        Ciede2000(Seen({255, 0, 0}, Vision::kNormal), Seen({0, 160, 0}, Vision::kNormal));
    const double redToGreenProtan =
        Ciede2000(Seen({255, 0, 0}, Vision::kProtanopia), Seen({0, 160, 0}, Vision::kProtanopia));
    EXPECT_LT(redToGreenProtan, redToGreen / 2.0);
}

struct NamedColour {
    std::string key;
    Srgb colour;
};

// The [Colors] entries of a preset, read as Orvalis reads them.
std::vector<NamedColour> PaletteOf(const std::string& preset) {
    std::ifstream file(std::string(ORVALIS_SOURCE_DIR "/presets/") + preset + "/Orvalis.ini");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<NamedColour> palette;
    for (const IniEntry& entry : IniEntries(text)) {
        if (entry.section != "Colors") {
            continue;
        }
        const auto setting = std::find_if(
            orvalis::kSettings.begin(), orvalis::kSettings.end(),
            [&](const auto& s) { return s.section == entry.section && s.key == entry.key; });
        if (setting == orvalis::kSettings.end()) {
            ADD_FAILURE() << preset << ": Orvalis reads no key " << entry.key;
            continue;
        }
        const setting_texts::SettingReading read =
            setting_texts::ReadSetting(*setting, entry.value);
        EXPECT_EQ(read.verdict, setting_texts::Verdict::kOk) << preset << ": " << entry.key;
        const rgba_t colour = read.value.colour;
        palette.push_back({entry.key,
                           {static_cast<std::uint8_t>(colour & 0xFF),
                            static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                            static_cast<std::uint8_t>((colour >> 16) & 0xFF)}});
    }
    return palette;
}

struct Closest {
    double distance;
    std::string first;
    std::string second;
};

Closest ClosestPair(const std::vector<NamedColour>& palette, Vision vision) {
    Closest closest{1e9, "", ""};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        for (std::size_t j = i + 1; j < palette.size(); ++j) {
            const double distance =
                Ciede2000(Seen(palette[i].colour, vision), Seen(palette[j].colour, vision));
            if (distance < closest.distance) {
                closest = {distance, palette[i].key, palette[j].key};
            }
        }
    }
    return closest;
}

void PrintFigures(const char* preset, const std::vector<NamedColour>& palette) {
    std::printf("%s: smallest CIEDE2000 distance between two of its %zu colours\n", preset,
                palette.size());
    for (Vision vision : colour_vision::kVisions) {
        const Closest closest = ClosestPair(palette, vision);
        std::printf("  %-14s %6.2f  (%s and %s)\n", colour_vision::VisionName(vision),
                    closest.distance, closest.first.c_str(), closest.second.c_str());
    }
}

TEST(ColourVision, SafePresetKeepsEveryTwoCategoriesApartUnderEveryVision) {
    const std::vector<NamedColour> defaults = PaletteOf("default");
    const std::vector<NamedColour> safe = PaletteOf("colour-vision-safe");
    ASSERT_EQ(defaults.size(), kCategories);
    ASSERT_EQ(safe.size(), kCategories);
    PrintFigures("default", defaults);
    PrintFigures("colour-vision-safe", safe);
    for (Vision vision : colour_vision::kVisions) {
        const Closest closest = ClosestPair(safe, vision);
        EXPECT_GE(closest.distance, kSafeDistance) << colour_vision::VisionName(vision) << ": "
                                                   << closest.first << " and " << closest.second;
    }
    for (const NamedColour& entry : safe) {
        const int brightest = std::max({entry.colour.red, entry.colour.green, entry.colour.blue});
        EXPECT_GE(brightest, kLeastBrightestChannel) << entry.key << " is too dark to glow";
    }
}

}  // namespace
