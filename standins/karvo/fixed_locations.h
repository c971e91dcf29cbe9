// Two 64-bit values that the game keeps at fixed offsets from its load address.
#pragma once

#include <cstdint>

namespace karvo {

void SetPickupsLocation(std::uint64_t value);
void SetModelInfoPtrsLocation(std::uint64_t value);

}  // namespace karvo
