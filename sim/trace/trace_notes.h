// What the trace says beyond the calls: its first record (the settings as the plug-in uses
// them and the world's pickups) and, for each call, the pickup it serves.
#pragma once

#include "call_parts.h"
#include "plugin_glow_state.h"
#include "scene.h"
#include "trace_writer.h"
#include "world_setup.h"

#include <optional>
#include <string>
#include <vector>

namespace sim {

// `state` is null when the plug-in does not export Orvalis's settings.
std::string StartRecord(const Scene& scene, const PlacedWorld& placed,
                        const PluginGlowState* state);

std::vector<std::optional<PickupNote>> PickupNotes(const std::vector<int>& pickups,
                                                   const std::vector<CallPart>& parts,
                                                   const Scene& scene,
                                                   const PluginGlowState* state);

}  // namespace sim
