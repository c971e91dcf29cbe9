// The game's model ids that choose a pickup's kind of glow: the collectibles and the money.
// Every other model gets the coloured glow. Stable within a major version.
#pragma once

#include <cstdint>

namespace orvalis::host_models {
inline constexpr std::uint16_t kCollectible = 953;
inline constexpr std::uint16_t kCollectibleAlt = 954;
inline constexpr std::uint16_t kMoney = 1212;
inline constexpr std::uint16_t kLateCollectible = 2782;
}  // namespace orvalis::host_models
