// A 64-bit ELF file as the tests and fuzzers read it, through libelf: its header, sections,
// symbol tables, dynamic entries and load segments. Runs on the target itself (also under
// qemu), so no binutils.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ElfSymbol {
    std::string name;
    unsigned char type;     // STT_FUNC, STT_OBJECT, ...
    unsigned char binding;  // STB_GLOBAL, STB_WEAK, ...
    bool defined;           // false for what the file imports (SHN_UNDEF)
    std::uint64_t value;
    std::uint64_t size;
    std::uint16_t section;  // index into Sections()
};

struct ElfSection {
    std::string name;
    std::uint32_t type;     // SHT_PROGBITS, SHT_NOBITS, ...
    std::uint64_t address;  // as linked, before a load address is added
    std::uint64_t size;
    std::uint64_t fileOffset;
};

struct LoadSegment {
    std::uint64_t offset;
    std::uint64_t address;
    std::uint64_t alignment;
};

class ElfFile {
public:
    // Null with the reason in *error when the file cannot be opened or is no 64-bit
    // little-endian ELF file.
    static std::unique_ptr<ElfFile> Open(const std::string& path, std::string* error);
    ~ElfFile();
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    std::uint16_t FileType() const;  // ET_DYN for a shared object
    std::uint16_t Machine() const;   // EM_AARCH64, EM_X86_64, ...

    // Every section in the file's order, the reserved null section first, so that a
    // symbol's section index finds its section; null with the reason in *error when the
    // section headers or their names are malformed.
    std::optional<std::vector<ElfSection>> Sections(std::string* error) const;
    // Every section's name in that order; null as above.
    std::optional<std::vector<std::string>> SectionNames(std::string* error) const;
    // The section of that name; null when there is none.
    std::optional<ElfSection> Section(const std::string& name) const;

    // The dynamic symbol table without its reserved null entry; null with the reason in
    // *error when there is none or it is malformed.
    std::optional<std::vector<ElfSymbol>> DynamicSymbols(std::string* error) const;
    // The full symbol table (.symtab) the same way, empty for a stripped file.
    std::optional<std::vector<ElfSymbol>> Symbols(std::string* error) const;
    // The bytes of a function symbol, from its section; empty when they are not in the file.
    std::vector<unsigned char> FunctionBytes(const ElfSymbol& symbol) const;

    // The NEEDED entries of the dynamic section, in order; null with the reason in *error
    // when there is no dynamic section or it is malformed.
    std::optional<std::vector<std::string>> NeededLibraries(std::string* error) const;
    // The value of the dynamic section's first entry with the tag (DT_FLAGS_1, ...); null
    // when there is none.
    std::optional<std::uint64_t> DynamicValue(std::int64_t tag) const;
    // The PT_LOAD program headers in order; null with the reason in *error when the
    // program headers are malformed.
    std::optional<std::vector<LoadSegment>> LoadSegments(std::string* error) const;

private:
    ElfFile(std::string path, int descriptor, struct Elf* elf);

    // The symbols of the first table of the type; null when one is malformed, and empty
    // (or null with `required`) when there is none.
    std::optional<std::vector<ElfSymbol>> SymbolsOf(unsigned type, bool required,
                                                    std::string* error) const;

    std::string path_;
    int descriptor_;
    struct Elf* elf_;
};
