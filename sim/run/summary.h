// The short report on stdout after a run.
#pragma once

#include "call_statistics.h"
#include "cost_histogram.h"
#include "frame_run.h"
#include "further_mods.h"
#include "plugin_start.h"
#include "scene.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sim {

struct RunReport {
    std::string pluginPath;
    const PluginStart* start;
    const Scene* world;
    FrameRunPlan plan;
    const CallStatistics* statistics;
    CostHistogram hookCosts;  // microseconds a frame
    std::optional<std::string> picture;
    std::string pictureSize;
    std::optional<std::string> trace;
    std::uint64_t traceLines = 0;
    const std::vector<FurtherMod>* furtherMods = nullptr;
    std::optional<int> unloadedAfter = std::nullopt;      // frames run before the unload
    std::optional<std::string> worldFile = std::nullopt;  // none: the built-in world
};

void PrintSummary(std::ostream& out, const RunReport& report);

}  // namespace sim
