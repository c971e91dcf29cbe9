// Reads an ELF file's sections and its full symbol table (.symtab), for checks on the
// code itself: an object file's initialisers, a library's functions and their bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ElfSection {
    std::string name;
    std::uint32_t type;
    std::uint64_t address;
    std::uint64_t size;
    std::uint64_t fileOffset;
};

struct ElfSymbol {
    std::string name;
    std::uint64_t value;
    std::uint64_t size;
    unsigned char type;     // STT_FUNC, STT_OBJECT, ...
    std::uint16_t section;  // index into sections
};

struct ElfFile {
    std::vector<unsigned char> bytes;
    std::vector<ElfSection> sections;
    std::vector<ElfSymbol> symbols;  // empty for a stripped file

    // The bytes of a function symbol, from its section; empty when they are not in the file.
    std::vector<unsigned char> FunctionBytes(const ElfSymbol& symbol) const;
};

// Null with the reason in *error when the file cannot be read or is no 64-bit
// little-endian ELF file.
std::optional<ElfFile> ReadElfFile(const std::string& path, std::string* error);
