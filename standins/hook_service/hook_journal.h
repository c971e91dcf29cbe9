// The loader's record of every hook it made, in the order it made them, for tests to read.
#pragma once

#include "zarn_api.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zarn_loader {

struct HookRecord {
    std::uintptr_t address = 0;      // the hooked entry
    std::uintptr_t replacement = 0;  // what calls of the entry run now
    std::uintptr_t original = 0;     // what the caller's pointer was given
    int order = 0;  // 1 for an entry's first hook, 2 for the next (which runs before it), ...
    std::string function;
};

ZARN_API std::vector<HookRecord> HookJournal();

void AddToHookJournal(HookRecord record);

}  // namespace zarn_loader
