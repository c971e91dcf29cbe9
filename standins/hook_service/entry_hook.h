// Hooks a function at any entry, as the game's loader does: the entry is overwritten with an
// absolute jump to the replacement, and the instructions it displaces are relocated into a
// trampoline that ends in a jump back behind them. What cannot be relocated is refused
// before a byte is written; a second hook of the same entry is chained in front of the first.
#pragma once

#include "function_extent.h"
#include "zarn_api.h"

#include <cstdint>
#include <string>

namespace zarn_loader {

struct HookResult {
    std::uintptr_t original = 0;  // runs what the entry ran before this hook; 0 when refused
    std::string refusal;          // why the entry was not hooked; empty when it was
};

// Hooks the entry, which lies in `function` (the extent bounds the search for branches back
// into the displaced bytes). A refused hook leaves the code as it was.
ZARN_API HookResult HookEntry(std::uintptr_t entry, std::uintptr_t replacement,
                              const FunctionExtent& function);

// HookFunction of IZarn: the function is found by its symbol; a refusal is one line on
// stderr, and the caller's pointer is left as it was.
void HookFunctionAt(std::uintptr_t address, void* replacement, void** original);

}  // namespace zarn_loader
