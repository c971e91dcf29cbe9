/*
 * Reads headers, sections, symbols and dynamic entries of an ELF file through libelf. Open does
 * the checks and hands out an object that owns the descriptor and the libelf handle; the queries
 * then read through that handle on demand. Queries that take an error pointer return nothing and
 * set a message when the file is malformed, while Section and DynamicValue return nothing without
 * saying why.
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
    // Passing null starts the walk at section 1, past the reserved section 0. On success the
    // header is that of the returned section; after a null result it may be unset, so callers test
    // the pointer first.
    for (Elf_Scn* section = elf_nextscn(elf, nullptr); section != nullptr;
         section = elf_nextscn(elf, section)) {
        if (gelf_getshdr(section, header) != nullptr && header->sh_type == type) {
            return section;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<ElfFile> ElfFile::Open(const std::string& path, std::string* error) {
    // libelf wants this call before any other; without it elf_begin fails.
    if (elf_version(EV_CURRENT) == EV_NONE) {
        *error = std::string("libelf: ") + elf_errmsg(-1);
        return nullptr;
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        *error = "cannot open " + path;
        return nullptr;
    }
    // libelf may read parts of the file only when asked, so the descriptor has to stay open as
    // long as this handle.
    Elf* elf = elf_begin(descriptor, ELF_C_READ, nullptr);
    const char* identity = elf != nullptr ? elf_getident(elf, nullptr) : nullptr;
    // The kind test turns away archives and plain data, which elf_begin also accepts. The identity
    // bytes are looked at only once they are known to be non-null.
    if (elf == nullptr || elf_kind(elf) != ELF_K_ELF || gelf_getclass(elf) != ELFCLASS64 ||
        identity == nullptr || identity[EI_DATA] != ELFDATA2LSB) {
        *error = path + " is no 64-bit little-endian ELF file";
        // elf_end accepts null, so this one path also serves a failed elf_begin.
        elf_end(elf);
        close(descriptor);
        return nullptr;
    }
    // From here the object owns both the descriptor and the handle.
    return std::unique_ptr<ElfFile>(new ElfFile(path, descriptor, elf));
}

ElfFile::ElfFile(std::string path, int descriptor, Elf* elf)
    : path_(std::move(path)), descriptor_(descriptor), elf_(elf) {}

ElfFile::~ElfFile() {
    // The handle goes first because it still refers to the descriptor.
    elf_end(elf_);
    close(descriptor_);
}

std::uint16_t ElfFile::FileType() const {
    GElf_Ehdr header;
    // An unreadable header gives ET_NONE, so comparing the result with a real file type simply
    // fails.
    return gelf_getehdr(elf_, &header) != nullptr ? header.e_type : ET_NONE;
}

std::uint16_t ElfFile::Machine() const {
    GElf_Ehdr header;
    return gelf_getehdr(elf_, &header) != nullptr ? header.e_machine : EM_NONE;
}

std::optional<std::vector<LoadSegment>> ElfFile::LoadSegments(std::string* error) const {
    std::size_t count = 0;
    // Asks libelf rather than reading e_phnum, which cannot hold very large counts; those are kept
    // in section 0.
    if (elf_getphdrnum(elf_, &count) != 0) {
        *error = path_ + ": malformed program headers";
        return std::nullopt;
    }
    std::vector<LoadSegment> segments;
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Phdr segment;
        if (gelf_getphdr(elf_, static_cast<int>(i), &segment) == nullptr) {
            *error = path_ + ": malformed program headers";
            return std::nullopt;
        }
        // Table order is kept. A file without load segments gives an empty vector, not a missing
        // one.
        if (segment.p_type == PT_LOAD) {
            segments.push_back({segment.p_offset, segment.p_vaddr, segment.p_align});
        }
    }
    return segments;
}

std::optional<std::vector<std::string>> ElfFile::SectionNames(std::string* error) const {
    std::size_t names = 0;
    if (elf_getshdrstrndx(elf_, &names) != 0) {
        *error = path_ + ": no section names";
        return std::nullopt;
    }
    std::vector<std::string> found;
    for (Elf_Scn* section = elf_nextscn(elf_, nullptr); section != nullptr;
         section = elf_nextscn(elf_, section)) {
        GElf_Shdr header;
        // The header is used only if it was read, and either failure ends in a null name, so one
        // check below covers both.
        const char* name = gelf_getshdr(section, &header) != nullptr
                               ? elf_strptr(elf_, names, header.sh_name)
                               : nullptr;
        if (name == nullptr) {
            *error = path_ + ": malformed section names";
            return std::nullopt;
        }
        found.push_back(name);
    }
    return found;
}

std::optional<std::vector<ElfSymbol>> ElfFile::DynamicSymbols(std::string* error) const {
    GElf_Shdr header;
    Elf_Scn* table = SectionOfType(elf_, SHT_DYNSYM, &header);
    Elf_Data* data = table != nullptr ? elf_getdata(table, nullptr) : nullptr;
    // The null test must come first, since the header is unset when no section was found. The zero
    // test protects the division below.
    if (data == nullptr || header.sh_entsize == 0) {
        *error = path_ + " has no dynamic symbol table";
        return std::nullopt;
    }
    std::vector<ElfSymbol> symbols;
    const std::size_t count = header.sh_size / header.sh_entsize;
    // Entry 0 is the reserved null symbol. A table of 240 bytes with 24-byte entries has a count
    // of 10 and yields 9 symbols.
    for (std::size_t i = 1; i < count; ++i) {
        GElf_Sym symbol;
        // For a symbol table, sh_link is the index of the string section that holds its names.
        const char* name = gelf_getsym(data, static_cast<int>(i), &symbol) != nullptr
                               ? elf_strptr(elf_, header.sh_link, symbol.st_name)
                               : nullptr;
        if (name == nullptr) {
            *error = path_ + ": malformed dynamic symbol table";
            return std::nullopt;
        }
        // st_info packs the binding in the high four bits and the type in the low four: 0x12 is
        // binding 1 (global), type 2 (function). Undefined symbols are kept, with false in the
        // last field.
        symbols.push_back({name, static_cast<unsigned char>(GELF_ST_TYPE(symbol.st_info)),
                           static_cast<unsigned char>(GELF_ST_BIND(symbol.st_info)),
                           symbol.st_shndx != SHN_UNDEF});
    }
    return symbols;
}

std::optional<std::vector<std::string>> ElfFile::NeededLibraries(std::string* error) const {
    GElf_Shdr header;
    Elf_Scn* dynamic = SectionOfType(elf_, SHT_DYNAMIC, &header);
    Elf_Data* data = dynamic != nullptr ? elf_getdata(dynamic, nullptr) : nullptr;
    if (data == nullptr || header.sh_entsize == 0) {
        *error = path_ + " has no dynamic section";
        return std::nullopt;
    }
    std::vector<std::string> needed;
    const std::size_t count = header.sh_size / header.sh_entsize;
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Dyn entry;
        if (gelf_getdyn(data, static_cast<int>(i), &entry) == nullptr) {
            *error = path_ + ": malformed dynamic section";
            return std::nullopt;
        }
        // The section may have spare entries after DT_NULL, so the count is only an upper limit.
        if (entry.d_tag == DT_NULL) {
            break;
        }
        if (entry.d_tag != DT_NEEDED) {
            continue;
        }
        const char* name = elf_strptr(elf_, header.sh_link, entry.d_un.d_val);
        if (name == nullptr) {
            *error = path_ + ": malformed dynamic section";
            return std::nullopt;
        }
        needed.push_back(name);
    }
    return needed;
}

std::optional<std::uint64_t> ElfFile::DynamicValue(std::int64_t tag) const {
    GElf_Shdr header;
    Elf_Scn* dynamic = SectionOfType(elf_, SHT_DYNAMIC, &header);
    Elf_Data* data = dynamic != nullptr ? elf_getdata(dynamic, nullptr) : nullptr;
    if (data == nullptr || header.sh_entsize == 0) {
        return std::nullopt;
    }
    const std::size_t count = header.sh_size / header.sh_entsize;
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Dyn entry;
        // An unreadable entry ends the search just as the end marker does.
        if (gelf_getdyn(data, static_cast<int>(i), &entry) == nullptr || entry.d_tag == DT_NULL) {
            break;
        }
        // The first match wins. d_val shares its storage with d_ptr, so tags that carry an address
        // work as well.
        if (entry.d_tag == tag) {
            return entry.d_un.d_val;
        }
    }
    return std::nullopt;
}

std::optional<ElfSection> ElfFile::Section(const std::string& name) const {
    std::size_t names = 0;
    if (elf_getshdrstrndx(elf_, &names) != 0) {
        return std::nullopt;
    }
    for (Elf_Scn* section = elf_nextscn(elf_, nullptr); section != nullptr;
         section = elf_nextscn(elf_, section)) {
        GElf_Shdr header;
        // One unreadable header does not end the search, whereas SectionNames gives up on it.
        if (gelf_getshdr(section, &header) == nullptr) {
            continue;
        }
        const char* sectionName = elf_strptr(elf_, names, header.sh_name);
        if (sectionName != nullptr && name == sectionName) {
            return ElfSection{header.sh_addr, header.sh_size};
        }
    }
    return std::nullopt;
}
