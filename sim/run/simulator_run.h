// One run of the game with the plug-ins in it, as the options ask: its steps in order, each
// of which may end the run with its exit status and reason.
#pragma once

#include "call_attribution.h"
#include "call_statistics.h"
#include "cost_histogram.h"
#include "frame_run.h"
#include "further_mods.h"
#include "glow_explainer.h"
#include "picture_layout.h"
#include "picture_strip.h"
#include "plugin_glow_state.h"
#include "plugin_start.h"
#include "scene.h"
#include "sim_options.h"
#include "trace_filter.h"
#include "trace_writer.h"
#include "world_setup.h"

#include <optional>
#include <string>
#include <vector>

namespace sim {

// The plug-in to load: --plugin, else the one built beside the simulator; null when the
// simulator cannot find its own folder.
std::optional<std::string> PluginPath(const SimOptions& options);
inline constexpr const char* kNoOwnFolder = "cannot find the simulator's own folder: give --plugin";

class SimulatorRun {
public:
    SimulatorRun(const SimOptions& options, const TraceFilter& traceFilter, const Scene& world);

    // Loads the plug-ins into the game holding the world, runs the frames, writes the
    // outputs and the summary; the exit status.
    int Play();

private:
    struct Failure {
        int status;
        std::string message;
    };
    using Step = std::optional<Failure> (SimulatorRun::*)();

    std::optional<Failure> FindExplainedSlots();
    std::optional<Failure> FindPlugin();
    std::optional<Failure> CheckOutputs();
    std::optional<Failure> PlaceWorld();
    std::optional<Failure> LoadPlugins();
    std::optional<Failure> FindGlowTables();
    std::optional<Failure> OpenOutputs();
    std::optional<Failure> RunFrames();
    std::optional<Failure> FinishOutputs();
    int Report();

    // Null when the outputs may be written; otherwise why not.
    std::optional<std::string> OutputsProblem() const;
    // The frame whose picture panel `panel` shows: panels spread evenly over the run.
    int PanelFrame(int panel) const;
    bool RecordFrame(int index, std::uint32_t clock, const std::vector<karvo::HostCall>& calls);

    const SimOptions& options_;
    const Scene& world_;
    std::vector<int> explainedSlots_;
    std::string pluginPath_;
    PlacedWorld placed_;
    std::vector<FurtherMod> mods_;
    PluginStart start_;
    std::optional<PluginGlowState> glowState_;
    const PluginGlowState* glow_ = nullptr;

    // What the run writes as it goes: the trace line by line, the picture panel by panel,
    // the explanation frame by frame.
    TraceWriter trace_;
    TraceFilter traceFilter_;
    std::optional<PictureStrip> picture_;
    std::optional<GlowExplainer> explainer_;
    std::optional<PictureLayout> layout_;

    std::optional<FrameRunPlan> plan_;
    std::optional<CallStatistics> statistics_;
    std::optional<CallAttribution> attribution_;
    std::vector<PickupKind> kinds_;
    int nextPanel_ = 0;
    CostHistogram costs_;
    bool unloadFailed_ = false;
};

}  // namespace sim
