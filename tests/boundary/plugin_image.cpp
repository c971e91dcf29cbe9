#include "plugin_image.h"

#include "symbol_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

const char* CheckedPluginPath() {
    const char* given = std::getenv("ORVALIS_CHECKED_PLUGIN");
    return given != nullptr && *given != '\0' ? given : ORVALIS_PLUGIN_PATH;
}

const ElfImage* PluginImage() {
    static std::string error;
    static const std::optional<ElfImage> image = ReadElfImage(CheckedPluginPath(), &error);
    if (!image) ADD_FAILURE() << error;
    return image ? &*image : nullptr;
}

std::set<std::string> InterfaceList() {
    std::ifstream file(ORVALIS_INTERFACE_LIST_PATH);
    EXPECT_TRUE(file.good()) << "cannot read " << ORVALIS_INTERFACE_LIST_PATH;
    std::set<std::string> names;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.front() != '#') names.insert(line);
    }
    return names;
}

std::set<std::string> ExportedSymbols(const ElfImage& image) {
    std::set<std::string> names;
    for (const DynamicSymbol& symbol : image.dynamicSymbols) {
        if (symbol.defined && symbol.global) names.insert(InterfaceSpelling(symbol.name));
    }
    return names;
}
