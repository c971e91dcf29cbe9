// The report plug-in's boundary: it exports the loader's three entry points and nothing
// else, and reaches Orvalis only at run time: no NEEDED entry on libOrvalis64.so and no
// symbol of Orvalis's interface among its imports, so it loads with or without Orvalis.
// Checks the built report, or the file REPORT_CHECKED_PLUGIN names (the release script's).
#include "load_segments.h"
#include "plugin_image.h"
#include "runtime_libraries.h"
#include "symbol_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

const char* CheckedReportPath() {
    const char* given = std::getenv("REPORT_CHECKED_PLUGIN");
    return given != nullptr && *given != '\0' ? given : REPORT_PLUGIN_PATH;
}

const ElfImage* ReportImage() {
    static std::string error;
    static const std::optional<ElfImage> image = ReadElfImage(CheckedReportPath(), &error);
    if (!image) ADD_FAILURE() << error;
    return image ? &*image : nullptr;
}

TEST(ReportExports, AreTheLoadersThreeEntryPoints) {
    const ElfImage* image = ReportImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ExportedSymbols(*image),
              (std::set<std::string>{"OnModLoad", "__GetModInfo", "__INeedASpecificGame"}));
}

TEST(ReportRuntimeDependencies, AreTheSystemLibrariesAndNeverOrvalis) {
    const ElfImage* image = ReportImage();
    ASSERT_NE(image, nullptr);
    for (const std::string& library : image->neededLibraries) {
        EXPECT_NE(library, "libOrvalis64.so");
#ifndef ORVALIS_SANITIZED_BUILD
        EXPECT_TRUE(IsAllowedRuntimeLibrary(library)) << "the report needs " << library;
#endif
    }
}

TEST(ReportImports, HoldNothingOfOrvalisInterface) {
    const ElfImage* image = ReportImage();
    ASSERT_NE(image, nullptr);
    const std::set<std::string> orvalis = InterfaceList();
    ASSERT_FALSE(orvalis.empty());
    for (const ElfSymbol& symbol : image->dynamicSymbols) {
        if (!symbol.defined) {
            EXPECT_EQ(orvalis.count(InterfaceSpelling(symbol.name)), 0u)
                << "the report imports " << symbol.name;
        }
    }
}

// Devices with 16 KB pages map only libraries whose load segments are aligned to them.
TEST(ReportLoadSegments, AreAlignedFor16KPages) {
    const ElfImage* image = ReportImage();
    ASSERT_NE(image, nullptr);
    ExpectLoadSegmentsAlignedFor16KPages(*image);
}

}  // namespace
