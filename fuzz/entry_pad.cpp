/*
 * Decodes the 16 bytes at an entry as x86-64 no-ops and, when they divide exactly into whole ones,
 * overwrites them in place with 0x90. The decoding finishes before any page protection changes, so
 * an entry that fails it aborts with its code untouched. The write sits between two mprotect calls
 * that open and close the pages around the pad.
 */
#include "entry_pad.h"

#include "fuzz_check.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(__x86_64__)
#error "The fuzz targets run on the x86_64 host only"
#endif

namespace fuzz {
namespace {

constexpr std::size_t kPadBytes = 16;
constexpr unsigned char kOneByteNoOp = 0x90;
constexpr unsigned char kOperandSizePrefix = 0x66;
constexpr unsigned char kSegmentPrefix = 0x2E;

// The length of the no-op at code: 0x90, or 0F 1F /0 with its ModRM, SIB and displacement,
// either behind 66 and 2E prefixes. 0 for anything else.
std::size_t NoOpLength(const unsigned char* code, std::size_t available) {
    std::size_t length = 0;
    while (length < available &&
           (code[length] == kOperandSizePrefix || code[length] == kSegmentPrefix)) {
        ++length;
    }
    if (length < available && code[length] == kOneByteNoOp) {
        return length + 1;
    }
    if (length + 3 > available || code[length] != 0x0F || code[length + 1] != 0x1F) {
        return 0;
    }
    const unsigned char modRm = code[length + 2];
    const unsigned mod = modRm >> 6;
    const unsigned reg = (modRm >> 3) & 7u;
    const unsigned rm = modRm & 7u;
    if (reg != 0 || mod == 3) {
        return 0;
    }
    length += 3;
    // For 66 0F 1F 44 00 00, ModRM 0x44 gives mod 1 and rm 4: one prefix, three bytes, a SIB and
    // one displacement byte make 6.
    std::size_t displacement = mod == 1 ? 1 : mod == 2 ? 4 : 0;
    if (rm == 4) {
        if (length >= available) {
            return 0;
        }
        const unsigned base = code[length] & 7u;
        ++length;  // SIB
        if (mod == 0 && base == 5) {
            displacement = 4;
        }
    } else if (mod == 0 && rm == 5) {
        displacement = 4;  // RIP-relative
    }
    length += displacement;
    // A no-op that runs past the pad counts as none, so the overwrite never cuts an instruction in
    // two.
    return length <= available ? length : 0;
}

bool IsNoOpPad(const unsigned char* code) {
    std::size_t offset = 0;
    while (offset < kPadBytes) {
        const std::size_t length = NoOpLength(code + offset, kPadBytes - offset);
        if (length == 0) {
            return false;
        }
        offset += length;
    }
    return true;
}

}  // namespace

void UseOneByteNoOpPad(void* entry) {
    auto* code = static_cast<unsigned char*>(entry);
    Require(IsNoOpPad(code), "the hooked entry begins with 16 bytes of no-ops");
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(code) & ~(pageSize - 1);
    // Rounded up because the pad may straddle two pages: with 4096-byte pages, code at 0x1FF8
    // gives first 0x1000 and end 0x3000.
    const std::uintptr_t end =
        (reinterpret_cast<std::uintptr_t>(code) + kPadBytes + pageSize - 1) & ~(pageSize - 1);
    auto* pages = reinterpret_cast<void*>(first);
    // Execution stays allowed during the write, since other code on these pages may be running.
    Require(mprotect(pages, end - first, PROT_READ | PROT_WRITE | PROT_EXEC) == 0,
            "the entry's code can be written");
    std::memset(code, kOneByteNoOp, kPadBytes);
    Require(mprotect(pages, end - first, PROT_READ | PROT_EXEC) == 0,
            "the entry's code is protected again");
}

}  // namespace fuzz
