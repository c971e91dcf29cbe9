// The report plug-in's boundary: it exports the loader's three entry points and nothing
// else, and reaches Orvalis only at run time: no NEEDED entry on libOrvalis64.so and no
// symbol of Orvalis's interface among its imports, so it loads with or without Orvalis.
#include "plugin_image.h"
#include "runtime_libraries.h"
#include "symbol_names.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const ElfImage* ReportImage() {
    static std::string error;
    static const std::optional<ElfImage> image = ReadElfImage(REPORT_PLUGIN_PATH, &error);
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
    for (const DynamicSymbol& symbol : image->dynamicSymbols) {
        if (!symbol.defined) {
            EXPECT_EQ(orvalis.count(InterfaceSpelling(symbol.name)), 0u)
                << "the report imports " << symbol.name;
        }
    }
}

}  // namespace
