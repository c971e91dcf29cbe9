// One panel of the preview: the frame's coronas and shadows as the game would colour the
// scene, seen from above.
#pragma once

#include "canvas.h"
#include "picture_layout.h"

#include "karvo_calls.h"

#include <vector>

namespace sim {

// Ground with guide rings at the collectible and money ranges, every
// stored shadow as a tinted disc, every registered corona as an additive radial glow
// whose colour, brightness and size follow what was registered, and the camera's mark.
// The game keeps one corona and one shadow per identifier, so a later call of a frame
// under the same identifier replaces an earlier one.
Canvas RenderPanel(const SceneView& view, const std::vector<karvo::HostCall>& calls);

// Whether the point lies within a metre of a guide ring, or near the camera's mark: a
// glow there is seen through the guide's own grey.
bool OnAGuide(const SceneView& view, float x, float y);

// For each of `pickups` pickups, whether a corona or a shadow of the frame serves it (a
// dark corona included); `pickupOfCall` gives each call's pickup, negative for none.
std::vector<bool> DrawnPickups(const std::vector<karvo::HostCall>& calls,
                               const std::vector<int>& pickupOfCall, std::size_t pickups);

}  // namespace sim
