// The function a code address belongs to, as the dynamic symbol table of its library
// gives it: name, first byte and size.
#pragma once

#include "zarn_api.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zarn_loader {

struct FunctionExtent {
    std::string name;  // demangled where it can be
    std::uintptr_t begin = 0;
    std::size_t size = 0;
};

// The function whose symbol covers the address; nothing when no symbol of a loaded library
// does, or its symbol has no size.
ZARN_API std::optional<FunctionExtent> FunctionAt(std::uintptr_t address);

}  // namespace zarn_loader
