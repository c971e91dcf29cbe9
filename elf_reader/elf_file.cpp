/*
 * Reads ELF files through libelf's class-independent gelf calls and copies what it finds into
 * plain structs, so results stay valid after the ElfFile is gone. Open checks the file and hands
 * its descriptor and libelf handle to the object, which holds both until its destructor. The
 * queries share no cached state: they walk the headers again on each call and may come in any
 * order. Two helpers serve several of them: one finds a section by type, the other collects the
 * dynamic entries. One malformed item fails a whole list rather than shortening it.
 */
#include "elf_file.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <utility>

namespace {

// The first section of the type; null when there is none.
Elf_Scn* SectionOfType(Elf* elf, GElf_Word type, GElf_Shdr* header) {
    // Starting from null, elf_nextscn gives section 1 first, so the reserved null section is not
    // visited.
    for (Elf_Scn* section = elf_nextscn(elf, nullptr); section != nullptr;
         section = elf_nextscn(elf, section)) {
        // On a match the header stays filled in for the caller. After a null result it may hold
        // some other section's header, so callers test the section before they use it.
        if (gelf_getshdr(section, header) != nullptr && header->sh_type == type) {
            return section;
        }
    }
    return nullptr;
}

// The dynamic section's entries up to DT_NULL; null when there is none or one is malformed.
std::optional<std::vector<GElf_Dyn>> DynamicEntries(Elf* elf, GElf_Word* names) {
    GElf_Shdr header;
    Elf_Scn* dynamic = SectionOfType(elf, SHT_DYNAMIC, &header);
    Elf_Data* data = dynamic != nullptr ? elf_getdata(dynamic, nullptr) : nullptr;
    // A zero entry size would make the division below divide by zero.
    if (data == nullptr || header.sh_entsize == 0) {
        return std::nullopt;
    }
    *names = header.sh_link;
    std::vector<GElf_Dyn> entries;
    const std::size_t count = header.sh_size / header.sh_entsize;
    // The count bounds the walk when no DT_NULL ends the table.
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Dyn entry;
        if (gelf_getdyn(data, static_cast<int>(i), &entry) == nullptr) {
            return std::nullopt;
        }
        // DT_NULL ends the table even when the section has room for more entries, so what follows
        // it is not read.
        if (entry.d_tag == DT_NULL) {
            break;
        }
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

std::unique_ptr<ElfFile> ElfFile::Open(const std::string& path, std::string* error) {
    // libelf requires this version handshake before its other calls.
    if (elf_version(EV_CURRENT) == EV_NONE) {
        *error = std::string("libelf: ") + elf_errmsg(-1);
        return nullptr;
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        *error = "cannot open " + path;
        return nullptr;
    }
    // libelf may read from the descriptor later on, so it has to stay open as long as the handle
    // is in use.
    Elf* elf = elf_begin(descriptor, ELF_C_READ, nullptr);
    const char* identity = elf != nullptr ? elf_getident(elf, nullptr) : nullptr;
    if (elf == nullptr || elf_kind(elf) != ELF_K_ELF || gelf_getclass(elf) != ELFCLASS64 ||
        identity == nullptr || identity[EI_DATA] != ELFDATA2LSB) {
        *error = path + " is no 64-bit little-endian ELF file";
        // elf_end accepts null, so this one clean-up serves both a failed elf_begin and a file of
        // the wrong kind.
        elf_end(elf);
        close(descriptor);
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique. From here on the object owns
    // the descriptor and the handle.
    return std::unique_ptr<ElfFile>(new ElfFile(path, descriptor, elf));
}

ElfFile::ElfFile(std::string path, int descriptor, Elf* elf)
    : path_(std::move(path)), descriptor_(descriptor), elf_(elf) {}

// The handle goes first, because it still refers to the descriptor.
ElfFile::~ElfFile() {
    elf_end(elf_);
    close(descriptor_);
}

// An unreadable header gives ET_NONE, with no separate error.
std::uint16_t ElfFile::FileType() const {
    GElf_Ehdr header;
    return gelf_getehdr(elf_, &header) != nullptr ? header.e_type : ET_NONE;
}

std::uint16_t ElfFile::Machine() const {
    GElf_Ehdr header;
    return gelf_getehdr(elf_, &header) != nullptr ? header.e_machine : EM_NONE;
}

std::optional<std::vector<ElfSection>> ElfFile::Sections(std::string* error) const {
    std::size_t count = 0;
    std::size_t names = 0;
    // Asking libelf, rather than reading the ELF header's fields, also covers files with so many
    // sections that the real numbers are kept in section 0.
    if (elf_getshdrnum(elf_, &count) != 0 || elf_getshdrstrndx(elf_, &names) != 0) {
        *error = path_ + ": malformed section headers";
        return std::nullopt;
    }
    std::vector<ElfSection> sections;
    // Starts at 0, unlike the symbol loop in SymbolsOf: leaving out the null section would shift
    // each index by one and break the lookup by ElfSymbol::section.
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Shdr header;
        Elf_Scn* section = elf_getscn(elf_, i);
        const char* name = section != nullptr && gelf_getshdr(section, &header) != nullptr
                               ? elf_strptr(elf_, names, header.sh_name)
                               : nullptr;
        if (name == nullptr) {
            *error = path_ + ": malformed section headers or names";
            return std::nullopt;
        }
        sections.push_back(
            {name, header.sh_type, header.sh_addr, header.sh_size, header.sh_offset});
    }
    return sections;
}

std::optional<std::vector<std::string>> ElfFile::SectionNames(std::string* error) const {
    const std::optional<std::vector<ElfSection>> sections = Sections(error);
    if (!sections) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const ElfSection& section : *sections) {
        names.push_back(section.name);
    }
    return names;
}

// Malformed section headers also give null here, since the reason is dropped. Of several sections
// with the same name the first is returned.
std::optional<ElfSection> ElfFile::Section(const std::string& name) const {
    std::string ignored;
    const std::optional<std::vector<ElfSection>> sections = Sections(&ignored);
    for (const ElfSection& section : sections.value_or(std::vector<ElfSection>{})) {
        if (section.name == name) {
            return section;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<ElfSymbol>> ElfFile::SymbolsOf(unsigned type, bool required,
                                                         std::string* error) const {
    GElf_Shdr header;
    Elf_Scn* table = SectionOfType(elf_, type, &header);
    // A missing table that is required falls through to the error below, as its data is null too.
    if (table == nullptr && !required) {
        return std::vector<ElfSymbol>{};
    }
    Elf_Data* data = table != nullptr ? elf_getdata(table, nullptr) : nullptr;
    if (data == nullptr || header.sh_entsize == 0) {
        *error = path_ + (type == SHT_DYNSYM ? " has no dynamic symbol table"
                                             : " has a malformed symbol table");
        return std::nullopt;
    }
    std::vector<ElfSymbol> symbols;
    const std::size_t count = header.sh_size / header.sh_entsize;
    // Entry 0 is the reserved null symbol. With 240 bytes of 24-byte entries the count is 10 and
    // nine symbols are returned, so element k of the result is table entry k + 1.
    for (std::size_t i = 1; i < count; ++i) {
        GElf_Sym symbol;
        const char* name = gelf_getsym(data, static_cast<int>(i), &symbol) != nullptr
                               ? elf_strptr(elf_, header.sh_link, symbol.st_name)
                               : nullptr;
        if (name == nullptr) {
            *error = path_ + ": malformed symbol table";
            return std::nullopt;
        }
        // The name is copied into a std::string, as elf_strptr points into memory that belongs to
        // the handle.
        symbols.push_back({name, static_cast<unsigned char>(GELF_ST_TYPE(symbol.st_info)),
                           static_cast<unsigned char>(GELF_ST_BIND(symbol.st_info)),
                           symbol.st_shndx != SHN_UNDEF, symbol.st_value, symbol.st_size,
                           symbol.st_shndx});
    }
    return symbols;
}

std::optional<std::vector<ElfSymbol>> ElfFile::DynamicSymbols(std::string* error) const {
    return SymbolsOf(SHT_DYNSYM, true, error);
}

std::optional<std::vector<ElfSymbol>> ElfFile::Symbols(std::string* error) const {
    return SymbolsOf(SHT_SYMTAB, false, error);
}

// Turns the symbol's address into an offset within its section. For a section at 0x1000 of size
// 0x200, a symbol at 0x1180 has offset 0x180 and 0x80 bytes left: a size of 0x40 is returned, one
// of 0xA0 gives an empty result.
std::vector<unsigned char> ElfFile::FunctionBytes(const ElfSymbol& symbol) const {
    GElf_Shdr header;
    Elf_Scn* section = elf_getscn(elf_, symbol.section);
    // The order matters: the address is compared before it is subtracted, and the offset before
    // the rest is computed, so no unsigned subtraction wraps. Comparing the rest with the size
    // also avoids a sum that could overflow. SHT_NOBITS sections take up no bytes in the file.
    if (section == nullptr || gelf_getshdr(section, &header) == nullptr ||
        header.sh_type == SHT_NOBITS || symbol.value < header.sh_addr ||
        symbol.value - header.sh_addr > header.sh_size ||
        header.sh_size - (symbol.value - header.sh_addr) < symbol.size) {
        return {};
    }
    Elf_Data* data = elf_rawdata(section, nullptr);
    const std::uint64_t offset = symbol.value - header.sh_addr;
    // The header's size is only what the file states, so the range is checked again against the
    // data libelf holds. The sum cannot overflow, being at most sh_size after the checks above.
    if (data == nullptr || data->d_buf == nullptr || data->d_size < offset + symbol.size) {
        return {};
    }
    const auto* begin = static_cast<const unsigned char*>(data->d_buf) + offset;
    return {begin, begin + symbol.size};
}

std::optional<std::vector<std::string>> ElfFile::NeededLibraries(std::string* error) const {
    GElf_Word names = 0;
    const std::optional<std::vector<GElf_Dyn>> entries = DynamicEntries(elf_, &names);
    if (!entries) {
        *error = path_ + " has no dynamic section, or a malformed one";
        return std::nullopt;
    }
    std::vector<std::string> needed;
    for (const GElf_Dyn& entry : *entries) {
        if (entry.d_tag != DT_NEEDED) {
            continue;
        }
        // A DT_NEEDED value is an offset into the string table that the dynamic section's sh_link
        // names, not the text itself.
        const char* name = elf_strptr(elf_, names, entry.d_un.d_val);
        if (name == nullptr) {
            *error = path_ + ": malformed dynamic section";
            return std::nullopt;
        }
        needed.push_back(name);
    }
    return needed;
}

// A missing or malformed dynamic section gives null just as an absent tag does. Tags whose value
// is an address are read through d_val as well, since it shares its storage with d_ptr.
std::optional<std::uint64_t> ElfFile::DynamicValue(std::int64_t tag) const {
    GElf_Word names = 0;
    const std::optional<std::vector<GElf_Dyn>> entries = DynamicEntries(elf_, &names);
    for (const GElf_Dyn& entry : entries.value_or(std::vector<GElf_Dyn>{})) {
        if (entry.d_tag == tag) {
            return entry.d_un.d_val;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<LoadSegment>> ElfFile::LoadSegments(std::string* error) const {
    std::size_t count = 0;
    if (elf_getphdrnum(elf_, &count) != 0) {
        *error = path_ + ": malformed program headers";
        return std::nullopt;
    }
    std::vector<LoadSegment> segments;
    // Headers of other types are read too, so one unreadable header fails the call even if it is
    // no PT_LOAD.
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Phdr segment;
        if (gelf_getphdr(elf_, static_cast<int>(i), &segment) == nullptr) {
            *error = path_ + ": malformed program headers";
            return std::nullopt;
        }
        if (segment.p_type == PT_LOAD) {
            segments.push_back({segment.p_offset, segment.p_vaddr, segment.p_align});
        }
    }
    return segments;
}
