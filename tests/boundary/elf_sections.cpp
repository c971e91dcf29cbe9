/*
 * Reads an ELF file into memory, lists its sections and .symtab symbols, and cuts a function's
 * bytes out of it on request. ReadElfFile validates the header, loads the section headers, then
 * builds sections in header order before collecting symbols; that order lets a symbol's section
 * index address the sections vector directly. The file's bytes stay in the ElfFile because
 * FunctionBytes copies from them later. Headers or symbols beyond the end of the file fail the
 * read, while an unreadable name merely becomes empty.
 */
#include "elf_sections.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

template <typename Record>
bool Read(const std::vector<unsigned char>& bytes, std::uint64_t offset, Record* record) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(Record)) return false;
    std::memcpy(record, bytes.data() + offset, sizeof(Record));
    return true;
}

// Written without offset + size, which could wrap. An empty range right at the end of the file
// counts as inside.
bool InFile(const std::vector<unsigned char>& bytes, std::uint64_t offset, std::uint64_t size) {
    return offset <= bytes.size() && bytes.size() - offset >= size;
}

// The NUL-terminated text at offset in a string table; empty when it runs past it.
std::string Text(const std::vector<unsigned char>& bytes, const Elf64_Shdr& table,
                 std::uint64_t offset) {
    if (!InFile(bytes, table.sh_offset, table.sh_size) || offset >= table.sh_size) return {};
    const char* begin = reinterpret_cast<const char*>(bytes.data() + table.sh_offset + offset);
    const std::size_t room = static_cast<std::size_t>(table.sh_size - offset);
    return std::memchr(begin, '\0', room) != nullptr ? std::string(begin) : std::string();
}

}  // namespace

std::vector<unsigned char> ElfFile::FunctionBytes(const ElfSymbol& symbol) const {
    // Special indexes such as SHN_ABS (0xfff1) name no section and normally lie beyond the count,
    // so they end here.
    if (symbol.section >= sections.size()) return {};
    const ElfSection& section = sections[symbol.section];
    // A NOBITS section occupies no file space, so its symbols have no bytes to return. The other
    // tests require the whole symbol to lie in the section, each one guarding the subtraction in
    // the next.
    if (section.type == SHT_NOBITS || symbol.value < section.address ||
        symbol.value - section.address > section.size ||
        section.size - (symbol.value - section.address) < symbol.size) {
        return {};
    }
    // Translates an address to a file position. With a section at address 0x1000 and file offset
    // 0x400, a symbol at 0x1180 lies 0x180 into it and starts at 0x580.
    const std::uint64_t offset = section.fileOffset + (symbol.value - section.address);
    // Fitting in the section is not enough: the section header may claim more bytes than the file
    // holds, and the iterators below would then pass the end.
    if (!InFile(bytes, offset, symbol.size)) return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset + symbol.size)};
}

std::optional<ElfFile> ReadElfFile(const std::string& path, std::string* error) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        *error = "cannot open " + path;
        return std::nullopt;
    }
    ElfFile file;
    file.bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());

    Elf64_Ehdr header;
    if (!Read(file.bytes, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr)) {
        *error = path + " is no 64-bit little-endian ELF file";
        return std::nullopt;
    }
    std::vector<Elf64_Shdr> headers(header.e_shnum);
    for (std::uint16_t i = 0; i < header.e_shnum; ++i) {
        if (!Read(file.bytes, header.e_shoff + std::uint64_t{i} * sizeof(Elf64_Shdr),
                  &headers[i])) {
            *error = path + ": section headers run past the end of the file";
            return std::nullopt;
        }
    }
    // This also catches a file with no section headers, as index 0 is already out of range of an
    // empty vector.
    if (header.e_shstrndx >= headers.size()) {
        *error = path + " has no section name table";
        return std::nullopt;
    }
    for (const Elf64_Shdr& section : headers) {
        file.sections.push_back({Text(file.bytes, headers[header.e_shstrndx], section.sh_name),
                                 section.sh_type, section.sh_addr, section.sh_size,
                                 section.sh_offset});
    }
    for (const Elf64_Shdr& table : headers) {
        // A symbol table without a usable string table is skipped, not reported. With no
        // SHT_SYMTAB section at all, the read succeeds and symbols stays empty.
        if (table.sh_type != SHT_SYMTAB || table.sh_link >= headers.size()) continue;
        const Elf64_Shdr& names = headers[table.sh_link];
        // Starts at 1 because entry 0 is the reserved null symbol.
        for (std::uint64_t i = 1; i < table.sh_size / sizeof(Elf64_Sym); ++i) {
            Elf64_Sym symbol;
            if (!Read(file.bytes, table.sh_offset + i * sizeof(Elf64_Sym), &symbol)) {
                *error = path + ": symbol table runs past the end of the file";
                return std::nullopt;
            }
            file.symbols.push_back(
                {Text(file.bytes, names, symbol.st_name), symbol.st_value, symbol.st_size,
                 static_cast<unsigned char>(ELF64_ST_TYPE(symbol.st_info)), symbol.st_shndx});
        }
    }
    return file;
}
