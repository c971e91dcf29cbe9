// The settings check's small scene: one pickup of each kind in range of the camera, run
// for one frame at a moment when both blinking coronas are lit, so that the coronas the
// game receives show the intensities and corona types the plug-in uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

// What the game received; null where the scene drew no such corona.
struct SceneCoronas {
    std::optional<std::uint8_t> pulseIntensity;  // money, collectible or faint-row corona
    std::optional<std::uint8_t> centredIntensity;
    std::optional<std::uint8_t> outerIntensity;
    std::optional<std::uint8_t> innerIntensity;
    std::optional<std::uint8_t> moneyType;
    std::optional<std::uint8_t> collectibleType;
    std::optional<std::uint8_t> centredType;
    std::optional<std::uint8_t> otherType;
    std::string error;  // empty when the scene ran
};

// randomPhases: the plug-in's RandomPickupsGlowing, which decides the blink moment.
SceneCoronas RunCheckScene(bool randomPhases);

}  // namespace sim
