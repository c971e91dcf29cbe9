// What orvalis_add_plugin makes, read as the boundary tests read Orvalis: the example
// plug-ins export the loader's three entry points and the names they give, need only the
// system's libraries (and Orvalis, when linked to it), stay loaded through a dlclose and
// are laid out for 16 KB pages.
#include "plugin_image.h"
#include "runtime_libraries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

// DF_1_NODELETE and the device's page size, as the ELF format and Android fix them.
constexpr std::uint64_t kKeepLoadedFlag = 0x8;
constexpr std::uint64_t kDevicePageSize = 16384;

struct RecipeCase {
    const char* name;
    const char* path;
    std::set<std::string> exports;
    bool needsOrvalis;
};

const RecipeCase kCases[] = {
    {"SecondMod", SECOND_MOD_PATH, {"OnModLoad", "__GetModInfo", "__INeedASpecificGame"}, true},
    {"HookingMod",
     HOOKING_MOD_PATH,
     {"OnModLoad", "__GetModInfo", "__INeedASpecificGame", "hookingModFrames",
      "hookingModGlowCalls", "hookingModGlowsPassedOn"},
     false},
};

TEST(PluginRecipe, ExportsTheEntryPointsAndTheGivenNamesOnly) {
    for (const RecipeCase& c : kCases) {
        std::string error;
        const auto image = ReadElfImage(c.path, &error);
        ASSERT_TRUE(image.has_value()) << c.name << ": " << error;
        EXPECT_EQ(ExportedSymbols(*image), c.exports) << c.name;
    }
}

TEST(PluginRecipe, NeedsTheSystemsLibrariesAndAtMostOrvalis) {
    for (const RecipeCase& c : kCases) {
        std::string error;
        const auto image = ReadElfImage(c.path, &error);
        ASSERT_TRUE(image.has_value()) << c.name << ": " << error;
        bool needsOrvalis = false;
        for (const std::string& library : image->neededLibraries) {
            if (library == "libOrvalis64.so") {
                needsOrvalis = true;
                continue;
            }
            EXPECT_TRUE(IsAllowedRuntimeLibrary(library)) << c.name << " needs " << library;
        }
        EXPECT_EQ(needsOrvalis, c.needsOrvalis) << c.name;
    }
}

TEST(PluginRecipe, KeepsThePluginLoadedAndAlignsItFor16KPages) {
    for (const RecipeCase& c : kCases) {
        std::string error;
        const auto image = ReadElfImage(c.path, &error);
        ASSERT_TRUE(image.has_value()) << c.name << ": " << error;
        EXPECT_NE(image->flags1 & kKeepLoadedFlag, 0u) << c.name << ": no -z nodelete";
        ASSERT_FALSE(image->loadSegments.empty()) << c.name;
        for (const LoadSegment& segment : image->loadSegments) {
            EXPECT_EQ(segment.alignment % kDevicePageSize, 0u) << c.name;
        }
    }
}

}  // namespace
