// Reads what a shared library offers and needs from its ELF file: the dynamic symbol table,
// the NEEDED entries and the FLAGS_1 entry. Runs on the target itself (also under qemu), so
// no binutils.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DynamicSymbol {
    std::string name;
    bool defined;  // false for what the library imports
    bool global;   // global, weak or unique binding: visible to other modules
};

struct ElfImage {
    std::vector<DynamicSymbol> dynamicSymbols;
    std::vector<std::string> neededLibraries;
    std::uint64_t flags1 = 0;  // the DT_FLAGS_1 entry's value; 0 without one
};

// Null with the reason in *error when the file cannot be read or is no 64-bit
// little-endian ELF file with a dynamic section.
std::optional<ElfImage> ReadElfImage(const std::string& path, std::string* error);
