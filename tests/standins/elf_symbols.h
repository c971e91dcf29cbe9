// The dynamic symbol table of an ELF file, read with <elf.h> so that it works for any
// target the tests run on.
#pragma once

#include <string>
#include <vector>

struct DynamicSymbol {
    std::string name;
    unsigned char type;     // STT_FUNC, STT_OBJECT, ...
    unsigned char binding;  // STB_GLOBAL, STB_WEAK, ...
    bool defined;           // not SHN_UNDEF
};

// Empty with `error` set when the file cannot be read as a 64-bit ELF file.
std::vector<DynamicSymbol> ReadDynamicSymbols(const std::string& path, std::string& error);
