/*
 * Stands in for the C library's heap functions and counts the calls while a switch is on, whether
 * or not an allocation succeeds. Each allocating function takes its return address, which places
 * the caller inside or outside the watched range, and then forwards to glibc. The switch, the
 * counts and the range are shared by all of them without locking.
 */
#include "heap_counter.h"

#include <cerrno>
#include <cstddef>

extern "C" {
// glibc's own entry points under their internal names; forwarding to malloc instead would come
// back to the replacement below and never end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

// Plain globals: the allocator must not allocate, and the test runs on one thread.
bool g_counting = false;
HeapCounts g_counts;
// Begin and end both 0 make an empty range, so fromRange stays 0 until WatchCallers sets one;
// StartCounting clears the counts but keeps the range.
std::uintptr_t g_watchBegin = 0;
std::uintptr_t g_watchEnd = 0;

void CountAllocation(const void* caller) {
    if (!g_counting) {
        return;
    }
    ++g_counts.allocations;
    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    if (address >= g_watchBegin && address < g_watchEnd) {
        ++g_counts.fromRange;
    }
}

}  // namespace

void StartCounting() {
    g_counts = HeapCounts{};
    g_counting = true;
}

HeapCounts StopCounting() {
    g_counting = false;
    return g_counts;
}

void WatchCallers(std::uintptr_t begin, std::uintptr_t end) {
    g_watchBegin = begin;
    g_watchEnd = end;
}

// Out of line, so that the return address is the caller's.
extern "C" {

__attribute__((noinline)) void* malloc(std::size_t size) {
    CountAllocation(__builtin_return_address(0));
    return __libc_malloc(size);
}

__attribute__((noinline)) void* calloc(std::size_t count, std::size_t size) {
    CountAllocation(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

__attribute__((noinline)) void* realloc(void* pointer, std::size_t size) {
    CountAllocation(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}

__attribute__((noinline)) void free(void* pointer) {
    if (g_counting && pointer != nullptr) {
        ++g_counts.frees;
    }
    __libc_free(pointer);
}

__attribute__((noinline)) void* aligned_alloc(std::size_t alignment, std::size_t size) {
    CountAllocation(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

__attribute__((noinline)) void* memalign(std::size_t alignment, std::size_t size) {
    CountAllocation(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

__attribute__((noinline)) int posix_memalign(void** result, std::size_t alignment,
                                             std::size_t size) {
    CountAllocation(__builtin_return_address(0));
    // An alignment of 24 is a multiple of 8, yet 24 & 23 is 16, so it is refused. The error is the
    // return value, and *result is written only on success.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* memory = __libc_memalign(alignment, size);
    if (memory == nullptr) {
        return ENOMEM;
    }
    *result = memory;
    return 0;
}

}  // extern "C"
