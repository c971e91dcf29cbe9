/*
 * Gathers what the boundary tests compare: the checked plug-in's ELF data and the list of symbols
 * it should export. PluginImage reads the file on its first call and shares that result with later
 * callers, while ReadElfImage does the parsing through ElfFile. ExportedSymbols and InterfaceList
 * both return sorted sets in interface spelling, so tests can compare them directly.
 */
#include "plugin_image.h"

#include "symbol_names.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Global, weak or unique binding: visible to other modules.
bool IsVisible(const ElfSymbol& symbol) {
    return symbol.binding == STB_GLOBAL || symbol.binding == STB_WEAK ||
           symbol.binding == STB_GNU_UNIQUE;
}

}  // namespace

std::optional<ElfImage> ReadElfImage(const std::string& path, std::string* error) {
    const std::unique_ptr<ElfFile> file = ElfFile::Open(path, error);
    if (file == nullptr) return std::nullopt;
    // Each step runs only if the one before succeeded, so *error keeps the first failure's reason
    // and testing sections at the end covers all four.
    std::optional<std::vector<ElfSymbol>> symbols = file->DynamicSymbols(error);
    std::optional<std::vector<std::string>> needed =
        symbols ? file->NeededLibraries(error) : std::nullopt;
    std::optional<std::vector<LoadSegment>> segments =
        needed ? file->LoadSegments(error) : std::nullopt;
    std::optional<std::vector<std::string>> sections =
        segments ? file->SectionNames(error) : std::nullopt;
    if (!sections) return std::nullopt;
    // The values must follow the order in which ElfImage declares its members.
    return ElfImage{file->FileType(),
                    file->Machine(),
                    std::move(*symbols),
                    std::move(*needed),
                    file->DynamicValue(DT_FLAGS_1).value_or(0),
                    std::move(*segments),
                    std::move(*sections)};
}

const char* CheckedPluginPath() {
    const char* given = std::getenv("ORVALIS_CHECKED_PLUGIN");
    return given != nullptr && *given != '\0' ? given : ORVALIS_PLUGIN_PATH;
}

const ElfImage* PluginImage() {
    // Static like the image, because a failed read is not repeated but its reason is reported on
    // every call.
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
        // A '#' marks a comment only in the first column; other lines are taken unchanged, spaces
        // included.
        if (!line.empty() && line.front() != '#') names.insert(line);
    }
    return names;
}

std::set<std::string> ExportedSymbols(const ElfImage& image) {
    std::set<std::string> names;
    for (const ElfSymbol& symbol : image.dynamicSymbols) {
        // Imports and local symbols are left out, and symbols that share a spelling count once.
        if (symbol.defined && IsVisible(symbol)) names.insert(InterfaceSpelling(symbol.name));
    }
    return names;
}
