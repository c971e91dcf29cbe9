// The picture's legend: the colour categories of the pickups present in the world, in
// the colours the plug-in holds for them after reading its settings, then money and
// collectibles, whose glow colours are fixed.
#pragma once

#include "canvas.h"
#include "scene.h"

#include <string>
#include <vector>

namespace sim {

struct LegendEntry {
    std::string name;
    Colour colour;
};

// The categories in the order of the configuration's [Colors] keys; null handle: none.
std::vector<LegendEntry> LegendEntries(void* pluginHandle, const Scene& world);

}  // namespace sim
