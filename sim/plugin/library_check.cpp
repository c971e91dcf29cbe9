/*
 * Judges from a file's ELF headers whether the dynamic linker can be given it, and words the
 * objection if not. The file check settles the file's type and opens it, then passes its size and
 * a reading callback to the byte check. That one looks at the identification first and the
 * segments second. The order matters: the segment check reads 64-bit structures straight into
 * memory, which makes sense only once class and byte order are known.
 */
#include "library_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace sim {
namespace {

#if defined(__x86_64__)
constexpr std::uint16_t kOwnMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t kOwnMachine = EM_AARCH64;
#else
#error "the simulator knows the ELF machine of x86_64 and AArch64 only"
#endif

// e_type and e_machine sit at the same place in 32- and 64-bit headers.
constexpr std::size_t kTypeOffset = 16;
constexpr std::size_t kMachineOffset = 18;
// The machine field is two bytes wide, so the part needed from either header layout ends at 18 + 2
// = 20.
constexpr std::size_t kCommonHeaderSize = 20;

std::string MachineName(std::uint16_t machine) {
    switch (machine) {
        case EM_X86_64:
            return "x86_64";
        case EM_AARCH64:
            return "AArch64";
        case EM_386:
            return "x86";
        case EM_ARM:
            return "ARM";
        case EM_RISCV:
            return "RISC-V";
        case EM_PPC64:
            return "PowerPC 64";
        case EM_MIPS:
            return "MIPS";
    }
    return "machine number " + std::to_string(machine);
}

// Puts the low byte first whatever the host's own order: the bytes 3E 00 give 0x003E, which is 62,
// EM_X86_64.
std::uint16_t LittleEndian16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::string RunsHere() {
    return std::string("this simulator runs ") + OwnMachineName() + " plug-ins";
}

// The order of the tests decides the message. Byte order comes before the two-byte fields are
// decoded, and class before machine, so a 32-bit ARM library is reported as 32-bit for ARM.
std::optional<std::string> CheckIdentification(std::uint64_t fileSize, const ByteReader& read) {
    unsigned char start[kCommonHeaderSize] = {};
    // The magic is read on its own first. A 10-byte file that starts with it is then called cut
    // short, while a 2-byte text file is called no library.
    if (fileSize < SELFMAG || !read(0, start, SELFMAG) ||
        std::memcmp(start, ELFMAG, SELFMAG) != 0) {
        return std::string("it is not a library (no ELF header)");
    }
    if (fileSize < kCommonHeaderSize || !read(0, start, kCommonHeaderSize)) {
        return std::string("it is cut short inside its ELF header");
    }
    if (start[EI_DATA] != ELFDATA2LSB) {
        return std::string("it is a big-endian library; ") + RunsHere();
    }
    const std::string machine = MachineName(LittleEndian16(start + kMachineOffset));
    if (start[EI_CLASS] == ELFCLASS32) {
        return "it is a 32-bit library for " + machine + "; " + RunsHere();
    }
    if (start[EI_CLASS] != ELFCLASS64) {
        return std::string("its ELF header is malformed (unknown class)");
    }
    const std::uint16_t type = LittleEndian16(start + kTypeOffset);
    if (type != ET_DYN) {
        return std::string(type == ET_EXEC ? "it is a program, not a shared library"
                                           : "it is not a shared library");
    }
    if (LittleEndian16(start + kMachineOffset) != kOwnMachine) {
        return "it is a library for " + machine + "; " + RunsHere();
    }
    return std::nullopt;
}

// True when [offset, offset + size) lies within the file, without overflow.
bool WithinFile(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
    // The subtraction runs only when offset <= fileSize, so it cannot wrap. With a file of 100
    // bytes, offset 90 and size 20, it compares 20 with 10 and refuses.
    return offset <= fileSize && size <= fileSize - offset;
}

std::optional<std::string> CheckSegments(std::uint64_t fileSize, const ByteReader& read) {
    Elf64_Ehdr header{};
    if (fileSize < sizeof header || !read(0, &header, sizeof header)) {
        return std::string("it is cut short inside its ELF header");
    }
    // The loop below steps by sizeof(Elf64_Phdr), so the entry size must agree. PN_XNUM means that
    // the real count is kept elsewhere, so e_phnum cannot serve as the loop's limit.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 ||
        header.e_phnum == PN_XNUM) {
        return std::string("its ELF header is malformed (no usable program headers)");
    }
    const std::uint64_t tableSize = std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr);
    if (!WithinFile(header.e_phoff, tableSize, fileSize)) {
        return std::string("it is cut short: its program headers lie past its end");
    }
    bool anyLoad = false;
    for (std::uint16_t index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment{};
        if (!read(header.e_phoff + std::uint64_t{index} * sizeof segment, &segment,
                  sizeof segment)) {
            return std::string("its program headers cannot be read");
        }
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        anyLoad = true;
        // Touching a mapped page that lies wholly past the end of the file raises SIGBUS, so a
        // truncated segment must be found before the library is mapped.
        if (!WithinFile(segment.p_offset, segment.p_filesz, fileSize)) {
            return "it is cut short: its load segments need " +
                   std::to_string(segment.p_offset + segment.p_filesz) + " bytes, the file has " +
                   std::to_string(fileSize);
        }
        // Smaller on disk than in memory is normal: the rest is zero-filled, as for .bss. Only the
        // reverse is refused.
        if (segment.p_filesz > segment.p_memsz) {
            return std::string(
                "its ELF header is malformed (a segment larger on disk than in "
                "memory)");
        }
    }
    if (!anyLoad) {
        return std::string("it has nothing to load (no load segment)");
    }
    return std::nullopt;
}

// pread may deliver fewer bytes than asked, so the loop moves pointer, offset and remaining size
// on by what came. End of file before `size` bytes counts as failure. The descriptor's own
// position is not used, so reads can come in any order.
bool ReadAt(int fd, std::uint64_t offset, void* into, std::size_t size) {
    auto* next = static_cast<char*>(into);
    while (size > 0) {
        // A larger offset would not fit the signed off_t that the cast below produces.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
            return false;
        }
        const ssize_t got = pread(fd, next, size, static_cast<off_t>(offset));
        // A signal interrupted the call before any byte was read, so the same read is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        next += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace

const char* OwnMachineName() {
    // Static, so that the returned pointer stays valid after the function returns.
    static const std::string name = MachineName(kOwnMachine);
    return name.c_str();
}

std::optional<std::string> CheckLibraryBytes(std::uint64_t fileSize, const ByteReader& read) {
    if (auto why = CheckIdentification(fileSize, read)) {
        return why;
    }
    return CheckSegments(fileSize, read);
}

std::optional<std::string> CheckLibraryFile(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return std::string(std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return std::string("it is a folder");
    }
    if (!S_ISREG(status.st_mode)) {
        return std::string("it is not a regular file");
    }
    // Non-blocking: a FIFO swapped in after the look above must not stall the open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::string(std::strerror(errno));
    }
    std::optional<std::string> why;
    // Asks the open descriptor and not the path, so type and size belong to the file that is read,
    // even if the path was replaced since the first look.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        why = "it is not a regular file";
    } else {
        why = CheckLibraryBytes(static_cast<std::uint64_t>(status.st_size),
                                [fd](std::uint64_t offset, void* into, std::size_t size) {
                                    return ReadAt(fd, offset, into, size);
                                });
    }
    close(fd);
    return why;
}

}  // namespace sim
