/*
 * Loads a whole ELF file into memory and condenses it into an ElfImage. ReadElfImage checks the
 * file header first, then reads the section headers, because the symbol, dynamic and name tables
 * are all located through them. The helpers append to the image and return false at the first
 * record or name that lies out of bounds; ReadElfImage turns that into a message and an empty
 * result, so a caller never receives a half-filled image. Records are copied byte for byte, which
 * requires a little-endian host.
 */
#include "elf_image.h"

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

// Owns the file's contents. Text returns pointers into them, valid only while this object lives,
// so the readers below copy each name into a std::string.
class FileBytes {
public:
    explicit FileBytes(std::vector<char> bytes) : bytes_(std::move(bytes)) {}

    // Copies a record out of the file; false when it lies beyond the end.
    template <typename Record>
    bool Read(std::uint64_t offset, Record* record) const {
        // Subtracting after the first test avoids the wrap-around that offset + sizeof(Record)
        // could suffer. For a 64-byte record in a 100-byte file, offset 36 leaves exactly 64 bytes
        // and passes; 37 leaves 63 and fails.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(Record)) return false;
        // Copying, rather than casting the pointer, matters because a file offset need not suit
        // the alignment of Record.
        std::memcpy(record, bytes_.data() + offset, sizeof(Record));
        return true;
    }

    // The NUL-terminated text at offset within the string table section; null when the text
    // does not end inside it.
    const char* Text(const Elf64_Shdr& table, std::uint64_t offset) const {
        // The table itself must lie within the file before an offset into it means anything; the
        // order of the tests also keeps the subtraction from wrapping.
        if (table.sh_offset > bytes_.size() || bytes_.size() - table.sh_offset < table.sh_size ||
            offset >= table.sh_size) {
            return nullptr;
        }
        const char* begin = bytes_.data() + table.sh_offset + offset;
        const std::size_t room = static_cast<std::size_t>(table.sh_size - offset);
        // The search stops at the table's end, so a last string without its NUL is refused instead
        // of running on into the bytes that follow.
        return std::memchr(begin, '\0', room) != nullptr ? begin : nullptr;
    }

private:
    std::vector<char> bytes_;
};

// ReadSections steps through the table by sizeof(Elf64_Shdr), so a file that declares another
// entry size has to be refused here.
bool IsSupportedHeader(const Elf64_Ehdr& header) {
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == ELFDATA2LSB &&
           header.e_shentsize == sizeof(Elf64_Shdr);
}

bool ReadSections(const FileBytes& file, const Elf64_Ehdr& header,
                  std::vector<Elf64_Shdr>* sections) {
    // With e_shnum 0 the vector stays empty and the read succeeds; ReadElfImage then fails because
    // FindSection finds neither table.
    sections->resize(header.e_shnum);
    for (std::uint16_t i = 0; i < header.e_shnum; ++i) {
        if (!file.Read(header.e_shoff + std::uint64_t{i} * sizeof(Elf64_Shdr), &(*sections)[i])) {
            return false;
        }
    }
    return true;
}

// Returns the first section of the type, as a pointer into the vector, which must not grow or be
// destroyed while the pointer is in use.
const Elf64_Shdr* FindSection(const std::vector<Elf64_Shdr>& sections, std::uint32_t type) {
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type == type) return &section;
    }
    return nullptr;
}

bool ReadLoadSegments(const FileBytes& file, const Elf64_Ehdr& header,
                      std::vector<LoadSegment>* segments) {
    // The entry size is compared only when there are entries, since a file without program headers
    // may leave it at 0.
    if (header.e_phnum != 0 && header.e_phentsize != sizeof(Elf64_Phdr)) return false;
    for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!file.Read(header.e_phoff + std::uint64_t{i} * sizeof(Elf64_Phdr), &segment)) {
            return false;
        }
        if (segment.p_type == PT_LOAD) {
            segments->push_back({segment.p_offset, segment.p_vaddr, segment.p_align});
        }
    }
    return true;
}

// Names are appended in header order, so names[i] belongs to sections[i]; one unreadable name
// fails the whole read.
bool ReadSectionNames(const FileBytes& file, const Elf64_Ehdr& header,
                      const std::vector<Elf64_Shdr>& sections, std::vector<std::string>* names) {
    if (header.e_shstrndx >= sections.size()) return false;
    for (const Elf64_Shdr& section : sections) {
        const char* name = file.Text(sections[header.e_shstrndx], section.sh_name);
        if (name == nullptr) return false;
        names->push_back(name);
    }
    return true;
}

bool ReadDynamicSymbols(const FileBytes& file, const std::vector<Elf64_Shdr>& sections,
                        const Elf64_Shdr& table, std::vector<DynamicSymbol>* symbols) {
    // For a symbol table, sh_link is the index of the section that holds its strings, so it must
    // be in range before it is used.
    if (table.sh_link >= sections.size()) return false;
    const Elf64_Shdr& names = sections[table.sh_link];
    // Entry 0 is the reserved null symbol.
    for (std::uint64_t i = 1; i < table.sh_size / sizeof(Elf64_Sym); ++i) {
        Elf64_Sym symbol;
        if (!file.Read(table.sh_offset + i * sizeof(Elf64_Sym), &symbol)) return false;
        const char* name = file.Text(names, symbol.st_name);
        if (name == nullptr) return false;
        const unsigned binding = ELF64_ST_BIND(symbol.st_info);
        // Imports and local symbols are kept too, told apart by the two flags; filtering is left
        // to the user of the image.
        symbols->push_back(
            {name, symbol.st_shndx != SHN_UNDEF,
             binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE});
    }
    return true;
}

bool ReadDynamicEntries(const FileBytes& file, const std::vector<Elf64_Shdr>& sections,
                        const Elf64_Shdr& dynamic, ElfImage* image) {
    if (dynamic.sh_link >= sections.size()) return false;
    const Elf64_Shdr& names = sections[dynamic.sh_link];
    for (std::uint64_t i = 0; i < dynamic.sh_size / sizeof(Elf64_Dyn); ++i) {
        Elf64_Dyn entry;
        if (!file.Read(dynamic.sh_offset + i * sizeof(Elf64_Dyn), &entry)) return false;
        // DT_NULL ends the array even when the section is larger, so entries after it are padding
        // and must not be interpreted.
        if (entry.d_tag == DT_NULL) break;
        if (entry.d_tag == DT_FLAGS_1) image->flags1 = entry.d_un.d_val;
        if (entry.d_tag != DT_NEEDED) continue;
        // For DT_NEEDED the value is an offset into the linked string table, not an address.
        const char* name = file.Text(names, entry.d_un.d_val);
        if (name == nullptr) return false;
        image->neededLibraries.push_back(name);
    }
    return true;
}

}  // namespace

std::optional<ElfImage> ReadElfImage(const std::string& path, std::string* error) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        *error = "cannot open " + path;
        return std::nullopt;
    }
    std::vector<char> bytes{std::istreambuf_iterator<char>(stream),
                            std::istreambuf_iterator<char>()};
    const FileBytes file(std::move(bytes));

    Elf64_Ehdr header;
    // A file shorter than the header, an empty one included, fails in Read and gets the same
    // message as a foreign format; the header is not examined before it has been filled.
    if (!file.Read(0, &header) || !IsSupportedHeader(header)) {
        *error = path + " is no 64-bit little-endian ELF file";
        return std::nullopt;
    }
    std::vector<Elf64_Shdr> sections;
    if (!ReadSections(file, header, &sections)) {
        *error = path + ": section headers run past the end of the file";
        return std::nullopt;
    }
    // Both pointers refer into sections, which stays unchanged from here to the end of the
    // function.
    const Elf64_Shdr* symbols = FindSection(sections, SHT_DYNSYM);
    const Elf64_Shdr* dynamic = FindSection(sections, SHT_DYNAMIC);
    if (symbols == nullptr || dynamic == nullptr) {
        *error = path + " has no dynamic symbol table or no dynamic section";
        return std::nullopt;
    }
    ElfImage image;
    image.fileType = header.e_type;
    image.machine = header.e_machine;
    if (!ReadLoadSegments(file, header, &image.loadSegments) ||
        !ReadSectionNames(file, header, sections, &image.sectionNames)) {
        *error = path + ": malformed program headers or section names";
        return std::nullopt;
    }
    if (!ReadDynamicSymbols(file, sections, *symbols, &image.dynamicSymbols) ||
        !ReadDynamicEntries(file, sections, *dynamic, &image)) {
        *error = path + ": malformed dynamic symbol table or dynamic section";
        return std::nullopt;
    }
    return image;
}
