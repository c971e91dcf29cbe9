// Reads what a shared library offers and needs from its ELF file: the dynamic symbol table,
// the NEEDED entries, the FLAGS_1 entry, its load segments and section names. Runs on the
// target itself (also under qemu), so no binutils.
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

struct LoadSegment {
    std::uint64_t offset;
    std::uint64_t address;
    std::uint64_t alignment;
};

struct ElfImage {
    std::uint16_t fileType;  // ET_DYN for a shared object
    std::uint16_t machine;   // EM_AARCH64, EM_X86_64, ...
    std::vector<DynamicSymbol> dynamicSymbols;
    std::vector<std::string> neededLibraries;
    std::uint64_t flags1 = 0;  // the DT_FLAGS_1 entry's value; 0 without one
    std::vector<LoadSegment> loadSegments;
    std::vector<std::string> sectionNames;
};

// Null with the reason in *error when the file cannot be read or is no 64-bit
// little-endian ELF file with a dynamic section.
std::optional<ElfImage> ReadElfImage(const std::string& path, std::string* error);
