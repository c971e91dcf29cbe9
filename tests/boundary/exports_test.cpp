// The plug-in's dynamic symbol table is its contract with the loader, the game and other
// plug-ins: exactly the interface list, no C++ runtime or internal symbol besides.
#include "plugin_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace {

// The newline precedes each name, so the list begins below the message it is streamed into; an
// empty set adds nothing.
std::string Lines(const std::set<std::string>& names) {
    std::ostringstream text;
    for (const std::string& name : names) text << "\n  " << name;
    return text.str();
}

// std::set_difference needs both ranges sorted alike, which std::set guarantees. From {a, b, c}
// without {b} it gives {a, c}.
std::set<std::string> Difference(const std::set<std::string>& from,
                                 const std::set<std::string>& without) {
    std::set<std::string> rest;
    std::set_difference(from.begin(), from.end(), without.begin(), without.end(),
                        std::inserter(rest, rest.end()));
    return rest;
}

TEST(PluginExports, EqualTheInterfaceList) {
    const ElfImage* image = PluginImage();
    // PluginImage has already recorded why it failed; stopping here prevents the dereference
    // below.
    ASSERT_NE(image, nullptr);
    const std::set<std::string> expected = InterfaceList();
    // An unreadable list also comes back empty, and would otherwise report every export as a stray
    // one.
    ASSERT_FALSE(expected.empty());
    const std::set<std::string> exported = ExportedSymbols(*image);

    // Comparing in both directions makes a failure name the strays and the missing symbols
    // separately.
    EXPECT_TRUE(Difference(exported, expected).empty())
        << "exported but not in the interface list:" << Lines(Difference(exported, expected));
    EXPECT_TRUE(Difference(expected, exported).empty())
        << "in the interface list but not exported:" << Lines(Difference(expected, exported));
}

TEST(PluginExports, KeepTheIntensitySettingsInternal) {
    const ElfImage* image = PluginImage();
    ASSERT_NE(image, nullptr);
    const std::set<std::string> exported = ExportedSymbols(*image);
    // Variables at global scope are not mangled, so their plain names are what the symbol table
    // would show.
    for (const char* name : {"nPickupCoronaIntensity", "nPickupCenteredCoronaIntensity",
                             "nPickupOuterCoronaIntensity", "nPickupInnerCoronaIntensity"}) {
        EXPECT_EQ(exported.count(name), 0u) << name << " is exported";
    }
}

}  // namespace
