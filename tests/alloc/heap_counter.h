// Counts every call into the C library's heap made by anyone in this process: the
// program replaces malloc, calloc, realloc, free, aligned_alloc, posix_memalign and
// memalign (it exports them, so the plug-in's calls bind here too) and forwards them to
// the C library's own allocator.
#pragma once

#include <cstdint>

struct HeapCounts {
    long allocations = 0;  // malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign
    long frees = 0;        // free of a non-null pointer
    long fromRange = 0;    // allocations whose caller lies in the watched address range
};

// Counting is on between StartCounting and StopCounting; the counts start at zero.
void StartCounting();
HeapCounts StopCounting();

// Allocations called from code in [begin, end) are also counted in fromRange.
void WatchCallers(std::uintptr_t begin, std::uintptr_t end);
