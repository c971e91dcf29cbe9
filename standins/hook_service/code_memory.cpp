/*
 * Gets pages from the kernel for trampolines and changes the protection of code pages. MapNear
 * hands out a writable mapping, which the caller fills and then passes to MakeExecutable; Unmap
 * gives back one that is not going to be used. OverwriteCode works on code that is mapped already.
 * Nothing is remembered here between calls, so the caller keeps the address and size of its
 * mapping.
 */
#include "code_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace zarn_loader {
namespace {

// Candidate places are tried this far apart, first below the code, then above it.
constexpr std::uintptr_t kProbeStep = std::uintptr_t{1} << 20;

std::uintptr_t PageSize() {
    return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
}

std::uintptr_t Distance(std::uintptr_t a, std::uintptr_t b) {
    return a > b ? a - b : b - a;
}

bool WithinReach(std::uintptr_t mapping, std::size_t bytes, std::uintptr_t near,
                 std::uintptr_t reach) {
    return Distance(mapping, near) < reach && Distance(mapping + bytes, near) < reach;
}

// A mapping at the hint if that range is free; the kernel picks another place otherwise.
std::uintptr_t TryMap(std::uintptr_t hint, std::size_t bytes) {
    void* mapping = mmap(reinterpret_cast<void*>(hint), bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null, so it is turned into the 0 that
    // MapNear tests for.
    return mapping == MAP_FAILED ? 0 : reinterpret_cast<std::uintptr_t>(mapping);
}

bool Protect(std::uintptr_t first, std::size_t bytes, int protection) {
    const std::uintptr_t pageSize = PageSize();
    const std::uintptr_t begin = first & ~(pageSize - 1);
    // mprotect works on whole pages. With 4096-byte pages, 14 bytes at 0x1ffa give begin 0x1000
    // and end 0x3000, so both pages the bytes touch are changed.
    const std::uintptr_t end = (first + bytes + pageSize - 1) & ~(pageSize - 1);
    return mprotect(reinterpret_cast<void*>(begin), end - begin, protection) == 0;
}

}  // namespace

std::uintptr_t MapNear(std::uintptr_t near, std::uintptr_t reach, std::size_t bytes) {
    const std::uintptr_t pageSize = PageSize();
    const std::uintptr_t page = near & ~(pageSize - 1);
    // The kernel's own choice first: it lays mappings next to the libraries already loaded.
    std::uintptr_t mapping = TryMap(0, bytes);
    if (mapping != 0 && WithinReach(mapping, bytes, near, reach)) {
        return mapping;
    }
    if (mapping != 0) {
        Unmap(mapping, bytes);
    }
    for (std::uintptr_t distance = kProbeStep; distance + bytes < reach; distance += kProbeStep) {
        for (const bool below : {true, false}) {
            // Without this, the hint would wrap around below address zero.
            if (below && page < distance) {
                continue;
            }
            const std::uintptr_t hint = below ? page - distance : page + distance;
            mapping = TryMap(hint, bytes);
            if (mapping != 0 && WithinReach(mapping, bytes, near, reach)) {
                return mapping;
            }
            // The hint was taken and the kernel chose a place too far away. It is given back, or
            // each failed probe would leave a mapping behind.
            if (mapping != 0) {
                Unmap(mapping, bytes);
            }
        }
    }
    return 0;
}

void Unmap(std::uintptr_t mapping, std::size_t bytes) {
    munmap(reinterpret_cast<void*>(mapping), bytes);
}

bool MakeExecutable(std::uintptr_t mapping, std::size_t bytes) {
    if (!Protect(mapping, bytes, PROT_READ | PROT_EXEC)) {
        return false;
    }
    // AArch64 does not keep the instruction cache in step with data writes, so stale bytes could
    // run without this.
    __builtin___clear_cache(reinterpret_cast<char*>(mapping),
                            reinterpret_cast<char*>(mapping + bytes));
    return true;
}

bool OverwriteCode(std::uintptr_t address, std::span<const unsigned char> bytes) {
    // The pages stay executable during the copy, since other code on them may be running in
    // another thread.
    if (!Protect(address, bytes.size(), PROT_READ | PROT_WRITE | PROT_EXEC)) {
        return false;
    }
    std::memcpy(reinterpret_cast<void*>(address), bytes.data(), bytes.size());
    Protect(address, bytes.size(), PROT_READ | PROT_EXEC);
    __builtin___clear_cache(reinterpret_cast<char*>(address),
                            reinterpret_cast<char*>(address + bytes.size()));
    return true;
}

}  // namespace zarn_loader
