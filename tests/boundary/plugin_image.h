// The checked plug-in's ELF image and the checked-in list of what it exports.
#pragma once

#include "elf_file.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What a shared library is, offers and needs, and how it is laid out.
struct ElfImage {
    std::uint16_t fileType;  // ET_DYN for a shared object
    std::uint16_t machine;   // EM_AARCH64, EM_X86_64, ...
    std::vector<ElfSymbol> dynamicSymbols;
    std::vector<std::string> neededLibraries;
    std::uint64_t flags1 = 0;  // the DT_FLAGS_1 entry's value; 0 without one
    std::vector<LoadSegment> loadSegments;
    std::vector<std::string> sectionNames;
};

// Null with the reason in *error when the file is no 64-bit little-endian ELF file with a
// dynamic symbol table and a dynamic section.
std::optional<ElfImage> ReadElfImage(const std::string& path, std::string* error);

// The built plug-in, or the file that ORVALIS_CHECKED_PLUGIN names: the release script
// checks the packed library with this same program.
const char* CheckedPluginPath();

// Read once per test program; null (and the calling test fails) when it cannot be read.
const ElfImage* PluginImage();

// The interface list: one symbol per line in its interface spelling; '#' starts a comment.
std::set<std::string> InterfaceList();

// Every symbol the plug-in defines and makes visible to other modules, in interface spelling.
std::set<std::string> ExportedSymbols(const ElfImage& image);
