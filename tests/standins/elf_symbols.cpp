/*
 * Reads a whole ELF file into memory and turns the entries of its dynamic symbol tables into
 * DynamicSymbol values. The section headers are copied first, because a symbol table names its
 * string table by section index. ReadAt does the bounds check for each structure copied from the
 * image, and a failed check sets error and returns an empty list.
 */
#include "elf_symbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

template <typename T>
bool ReadAt(const std::string& image, std::size_t offset, T& value) {
    // Testing the offset first keeps the subtraction from wrapping. With a 100-byte image and an
    // 8-byte value, offset 96 leaves 4 bytes and is refused.
    if (offset > image.size() || image.size() - offset < sizeof value) {
        return false;
    }
    // Copying avoids a misaligned access, since an offset in the file need not suit T's alignment.
    std::memcpy(&value, image.data() + offset, sizeof value);
    return true;
}

}  // namespace

std::vector<DynamicSymbol> ReadDynamicSymbols(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    const std::string image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Elf64_Ehdr header{};
    if (!ReadAt(image, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        error = path + " is not a 64-bit ELF file";
        return {};
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!ReadAt(image, header.e_shoff + i * header.e_shentsize, sections[i])) {
            error = path + ": section header out of the file";
            return {};
        }
    }
    std::vector<DynamicSymbol> symbols;
    for (const Elf64_Shdr& table : sections) {
        // For SHT_DYNSYM, sh_link is the index of the section that holds the names.
        if (table.sh_type != SHT_DYNSYM || table.sh_link >= sections.size()) {
            continue;
        }
        const Elf64_Shdr& names = sections[table.sh_link];
        if (names.sh_offset > image.size() || image.size() - names.sh_offset < names.sh_size) {
            error = path + ": symbol names out of the file";
            return {};
        }
        for (std::size_t offset = 0; offset + sizeof(Elf64_Sym) <= table.sh_size;
             offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol{};
            if (!ReadAt(image, table.sh_offset + offset, symbol) ||
                symbol.st_name >= names.sh_size) {
                error = path + ": symbol out of the file";
                return {};
            }
            const char* name = image.data() + names.sh_offset + symbol.st_name;
            // strnlen stops at the end of the name table, so a last name without a terminating
            // zero is still bounded.
            symbols.push_back(
                DynamicSymbol{std::string(name, strnlen(name, names.sh_size - symbol.st_name)),
                              static_cast<unsigned char>(ELF64_ST_TYPE(symbol.st_info)),
                              static_cast<unsigned char>(ELF64_ST_BIND(symbol.st_info)),
                              symbol.st_shndx != SHN_UNDEF});
        }
    }
    if (symbols.empty()) {
        error = path + " has no dynamic symbols";
    }
    return symbols;
}
