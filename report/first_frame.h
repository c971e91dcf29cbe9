// A second look at the game's first frame, for when Orvalis has not started yet at the
// report's own start: the loader may start its plug-ins in any order.
#pragma once

#include <optional>
#include <string>

namespace report {

// Hooks the game's update through the loader's hook service. The hook runs the update,
// then `look` once, and from then on only passes the frame on. Gives why it cannot hook,
// or nothing once the hook is in place.
std::optional<std::string> LookAtFirstFrame(void (*look)());

}  // namespace report
