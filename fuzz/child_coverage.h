// Coverage of code that runs in a forked child, handed back to libFuzzer in the parent.
// The child copies a shared library's coverage counters into libFuzzer's extra counters,
// whose pages the parent shares with every child it forks; libFuzzer in the parent clears
// them before each input and reads them after it, as it does its own counters.
#pragma once

namespace fuzz {

// In the parent, once, before the first fork: finds the library's counter section in its
// file and shares the extra counters with children. Aborts when either cannot be done.
void PrepareChildCoverage(const char* libraryPath);

// In the child, after the library has run: copies its counters. Aborts when the library
// is not loaded.
void HandBackChildCoverage();

}  // namespace fuzz
