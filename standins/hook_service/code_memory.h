// Memory for trampolines near the code they return to, and writing over code in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zarn_loader {

// A readable and writable mapping of `bytes`, all of it within `reach` of `near`; 0 when
// no free range that close can be had.
std::uintptr_t MapNear(std::uintptr_t near, std::uintptr_t reach, std::size_t bytes);
void Unmap(std::uintptr_t mapping, std::size_t bytes);

// Turns a mapping from MapNear into code: readable and executable, no longer writable.
bool MakeExecutable(std::uintptr_t mapping, std::size_t bytes);

// Writes over code that is running or may run: its pages writable for the time of the
// copy, readable and executable again afterwards, and the instruction cache flushed.
bool OverwriteCode(std::uintptr_t address, std::span<const unsigned char> bytes);

}  // namespace zarn_loader
