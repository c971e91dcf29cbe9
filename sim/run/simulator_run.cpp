/*
 * Play walks a list of steps, each returning null to go on or a failure that ends the run, and
 * then prints the report. The steps pass results on through members, so their order matters: the
 * plug-in's path is known before the outputs are compared with it, the world is placed before
 * plug-ins load, and the glow tables are looked up before the outputs that use them open. During
 * the frames RecordFrame feeds the calls to the statistics, explanation, trace and picture, while
 * UnloadPlan decides when plug-ins leave.
 */
#include "simulator_run.h"

#include "executable_folder.h"
#include "exit_status.h"
#include "output_paths.h"
#include "picture_legend.h"
#include "settings_note.h"
#include "summary.h"
#include "trace_notes.h"

#include "loader_test_controls.h"
#include "zarn_loader.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace sim {
namespace {

// Lets the loader unload the plug-in once `frames` frames have run, and the further
// plug-ins once `modFrames` have, when asked to.
class UnloadPlan {
public:
    // Keeps references to the load result and the list of further plug-ins, so both must outlive
    // the plan.
    UnloadPlan(std::optional<int> frames, zarn_loader::ModLoadResult& plugin,
               std::optional<int> modFrames, std::vector<FurtherMod>& mods)
        : frames_(frames), plugin_(plugin), modFrames_(modFrames), mods_(mods) {}

    // False when no further frame may run: a plug-in's hook would jump into freed memory.
    bool AfterFrames(int done) {
        // Compared for equality, so each unload is tried once as long as `done` rises by one from
        // call to call.
        if (frames_ && *frames_ == done) {
            unloaded_ = zarn_loader::UnloadMod(plugin_);
        }
        if (modFrames_ && *modFrames_ == done) {
            modError_ = UnloadFurtherMods(mods_, std::cerr);
        }
        // A main plug-in that could not be unloaded does not stop the frames; Failed tells of it
        // afterwards. Only an error among the further plug-ins ends the run here.
        return !modError_;
    }
    // Asked to unload, and the loader could not.
    bool Failed() const { return frames_ && !unloaded_; }
    const std::optional<std::string>& ModError() const { return modError_; }

private:
    std::optional<int> frames_;
    zarn_loader::ModLoadResult& plugin_;
    std::optional<int> modFrames_;
    std::vector<FurtherMod>& mods_;
    std::optional<std::string> modError_;
    bool unloaded_ = false;
};

// A path as a shell reads it back: quoted when it holds anything but plain characters.
std::string ShellWord(const std::string& text) {
    // An empty text is not plain: unquoted, it would vanish from the command instead of standing
    // as an empty word.
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-./+=:,@%") == std::string::npos;
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    for (char c : text) {
        // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped
        // quote added and the quoting opened again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The check of the file this run used, as the user would type it.
std::string CheckCommand(const SimOptions& options) {
    // The variable's mere presence, whatever its value, is taken to mean that the script started
    // the simulator.
    const bool viaScript = std::getenv(kOutFolderVariable) != nullptr;
    std::string command = viaScript ? "./scripts/sim.sh --check" : "orvalis-sim --check";
    if (!options.configDir.empty()) {
        command += " --config-dir " + ShellWord(options.configDir);
    } else if (options.outGiven) {
        // Reached only without --config-dir, which in UseFolders also comes before --out as the
        // source of the configuration folder.
        command += " --out " + ShellWord(options.out);
    }
    return command;
}

// Calls that differ from what Orvalis's glow must make are its fault when it runs alone.
int FinishExplanation(const GlowExplainer& explainer, bool otherPlugins) {
    explainer.Print(std::cout, otherPlugins);
    // With other plug-ins loaded the difference may be their doing, so it is printed but does not
    // change the exit status.
    if (explainer.Disagreements() > 0 && !otherPlugins) {
        return Fail(kExitFailure, "the glow did not do what the world and the settings give, in " +
                                      std::to_string(explainer.Disagreements()) +
                                      " frames; first: " + explainer.FirstDisagreement());
    }
    return 0;
}

}  // namespace

std::optional<std::string> PluginPath(const SimOptions& options) {
    if (!options.plugin.empty()) {
        return options.plugin;
    }
    // The path is only computed; whether a file is there shows when it is loaded.
    const auto beside = DefaultPluginPath();
    return beside ? std::optional<std::string>(beside->string()) : std::nullopt;
}

// The options and the world are held by reference and must live until Play returns; the filter is
// copied.
SimulatorRun::SimulatorRun(const SimOptions& options, const TraceFilter& traceFilter,
                           const Scene& world)
    : options_(options), world_(world), traceFilter_(traceFilter) {}

int SimulatorRun::Play() {
    for (const Step step :
         {&SimulatorRun::FindExplainedSlots, &SimulatorRun::FindPlugin, &SimulatorRun::CheckOutputs,
          &SimulatorRun::PlaceWorld, &SimulatorRun::LoadPlugins, &SimulatorRun::FindGlowTables,
          &SimulatorRun::OpenOutputs, &SimulatorRun::RunFrames, &SimulatorRun::FinishOutputs}) {
        // The first failure skips all later steps, FinishOutputs included, so a step that fails
        // once the trace is open has to deal with the trace itself, as RunFrames does.
        if (const std::optional<Failure> failure = (this->*step)()) {
            return Fail(failure->status, failure->message);
        }
    }
    return Report();
}

// Needs only the options and the world, so as the first step it turns down a bad --explain before
// anything is loaded or written.
auto SimulatorRun::FindExplainedSlots() -> std::optional<Failure> {
    auto [slots, error] = ExplainedSlots(options_.explain, world_);
    if (!error.empty()) {
        return Failure{kExitUsage, error + " (see --help)"};
    }
    explainedSlots_ = std::move(slots);
    return std::nullopt;
}

auto SimulatorRun::FindPlugin() -> std::optional<Failure> {
    const auto found = PluginPath(options_);
    if (!found) {
        return Failure{kExitFailure, kNoOwnFolder};
    }
    pluginPath_ = *found;
    return std::nullopt;
}

auto SimulatorRun::CheckOutputs() -> std::optional<Failure> {
    // A closed pipe as an output is then a failed write, not the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (auto why = OutputsProblem()) {
        return Failure{kExitFailure, *why};
    }
    return std::nullopt;
}

// Runs before the plug-ins load, so an output that cannot be written is found before any frame is
// spent. The paths are compared first, and only then are the folder and the files tried.
std::optional<std::string> SimulatorRun::OutputsProblem() const {
    const std::string folder = zarn_loader::ConfigDirectory();
    std::vector<NamedFile> outputs;
    for (const auto& [option, path] :
         {std::pair{"--png", options_.png}, std::pair{"--trace", options_.trace}}) {
        if (path) {
            outputs.push_back({option, *path});
        }
    }
    std::vector<NamedFile> inputs;
    // With --plugin none no plug-in file is read, so there is no input to protect.
    if (!options_.WithoutPlugin()) {
        inputs.push_back({"--plugin", pluginPath_});
    }
    // The pairs hold pointers, so the lists of paths are not copied.
    for (const auto& [option, paths] :
         {std::pair{"--mod-first", &options_.modsFirst}, std::pair{"--mod", &options_.mods}}) {
        for (const std::string& path : *paths) {
            inputs.push_back({option, path});
        }
    }
    if (options_.world) {
        inputs.push_back({"--world", *options_.world});
    }
    if (auto why = CheckOutputsApart(outputs, inputs, folder)) {
        return why;
    }
    if (auto why = PrepareWritableFolder(folder)) {
        return "cannot write configuration files in " + folder + ": " + *why;
    }
    if (options_.png) {
        if (auto why = CheckWritableFile(*options_.png)) {
            return "cannot write the picture " + *options_.png + ": " + *why;
        }
    }
    if (options_.trace) {
        if (auto why = CheckWritableFile(*options_.trace)) {
            return "cannot write the trace " + *options_.trace + ": " + *why;
        }
    }
    return std::nullopt;
}

auto SimulatorRun::PlaceWorld() -> std::optional<Failure> {
    // The qualifier is needed: inside the class the plain name means this step, not the free
    // function.
    placed_ = sim::PlaceWorld(world_);
    if (!placed_.error.empty()) {
        return Failure{kExitFailure, placed_.error};
    }
    return std::nullopt;
}

auto SimulatorRun::LoadPlugins() -> std::optional<Failure> {
    // The order is --mod-first, the plug-in, then --mod. Both groups are gathered in mods_, which
    // the unloading and the report use later.
    if (auto why = LoadFurtherMods(options_.modsFirst, mods_, true)) {
        return Failure{kExitFailure, *why};
    }
    if (!options_.WithoutPlugin()) {
        // Without a plug-in start_ keeps its default state, which FindGlowTables and Report still
        // read.
        start_ = StartPlugin(pluginPath_);
        if (start_.load.status != zarn_loader::ModLoadStatus::kLoaded) {
            return Failure{kExitFailure, start_.load.error};
        }
    }
    if (auto why = LoadFurtherMods(options_.mods, mods_)) {
        return Failure{kExitFailure, *why};
    }
    return std::nullopt;
}

auto SimulatorRun::FindGlowTables() -> std::optional<Failure> {
    auto [glowState, missingSymbol] = PluginGlowState::Find(start_.load.handle);
    // Missing tables are an error only for --explain; any other run goes on with glow_ null.
    if (!options_.explain.empty() && !glowState) {
        return Failure{kExitFailure,
                       "--explain needs a plug-in that exports Orvalis's settings and "
                       "tables: " +
                           (options_.WithoutPlugin() ? "--plugin none runs without one"
                                                     : pluginPath_ + " has no " + missingSymbol)};
    }
    glowState_ = std::move(glowState);
    // Points into glowState_, so that member must not be reset or replaced while glow_ is in use.
    glow_ = glowState_ ? &*glowState_ : nullptr;
    return std::nullopt;
}

auto SimulatorRun::OpenOutputs() -> std::optional<Failure> {
    if (options_.trace) {
        if (auto why = trace_.Open(*options_.trace)) {
            return Failure{kExitFailure, "cannot write the trace " + *options_.trace + ": " + *why};
        }
        // A failed write shows at the calls' writes, which stop the run; Close says why.
        trace_.WriteRecord(StartRecord(world_, placed_, glow_));
    }
    // The tables are sure to be there: FindGlowTables has already ended a run that asks for
    // --explain without them.
    if (!options_.explain.empty()) {
        explainer_.emplace(world_, placed_, *glowState_, explainedSlots_);
    }
    PictureKey key = PictureKeyOf(glow_, world_);
    // Made even without --png, because Report reads its size. The legend is used here before `key`
    // is moved into the picture.
    layout_ = LayoutFor(world_, options_.panels, options_.panelSize, key.legend);
    if (options_.png) {
        picture_.emplace(*layout_, std::move(key), world_);
    }
    return std::nullopt;
}

auto SimulatorRun::RunFrames() -> std::optional<Failure> {
    // A start time given in the options wins over the world's own clock.
    plan_ = FrameRunPlan{options_.FrameCount(), options_.stepMs,
                         options_.startMsGiven ? options_.startMs : world_.clockStartMs};
    kinds_ = PickupKinds(world_);
    statistics_.emplace(kinds_);
    attribution_.emplace(placed_.objects);
    UnloadPlan unload(options_.unloadAfter, start_.load, options_.unloadModsAfter, mods_);
    // Serves a request to unload after 0 frames, a count the handler below never passes, since it
    // begins at 1.
    unload.AfterFrames(0);
    costs_ = sim::RunFrames(
        *plan_, [&](int index, std::uint32_t clock, const std::vector<karvo::HostCall>& calls) {
            // The frame is recorded before anything unloads, and a failed record ends the run
            // without trying to unload. index + 1 is the number of frames run so far.
            return RecordFrame(index, clock, calls) && unload.AfterFrames(index + 1);
        });
    if (unload.ModError()) {
        // FinishOutputs will not run after this failure, so the trace is given up here.
        trace_.Discard();
        return Failure{kExitFailure, *unload.ModError()};
    }
    unloadFailed_ = unload.Failed();
    return std::nullopt;
}

// False when the trace cannot be written: the run stops there.
bool SimulatorRun::RecordFrame(int index, std::uint32_t clock,
                               const std::vector<karvo::HostCall>& calls) {
    const std::vector<int> pickups = attribution_->Attribute(calls);
    statistics_->AddFrame(calls, pickups);
    // The parts serve only the trace and the explanation, so a run with neither skips this work;
    // the statistics above are kept in every run.
    if (options_.trace || explainer_) {
        const std::vector<CallPart> parts = PartsOf(calls, pickups, placed_.objects, kinds_);
        if (explainer_) {
            // The explanation counts frames from 1, so index 0 is passed as 1.
            explainer_->AddFrame(static_cast<std::uint64_t>(index) + 1, clock, calls, pickups,
                                 parts);
        }
        // The filter acts on the trace alone: the statistics and the explanation have already been
        // given all the calls of the frame.
        if (options_.trace &&
            !trace_.Write(calls, PickupNotes(pickups, parts, world_, glow_), traceFilter_)) {
            return false;
        }
    }
    // A loop, because several panels can fall on one frame: 4 panels over 2 frames show frames 0,
    // 0, 1 and 1. PanelFrame never falls as the panel rises, so one counter is enough.
    while (picture_ && nextPanel_ < options_.panels && PanelFrame(nextPanel_) == index) {
        picture_->PlacePanel(nextPanel_, calls, pickups, clock);
        ++nextPanel_;
    }
    return true;
}

int SimulatorRun::PanelFrame(int panel) const {
    // Widened so that panel * frames does not overflow an int. 1000 frames in 4 panels give 0,
    // 250, 500 and 750, so the first frame is shown and the last is not. With no panels
    // RecordFrame stops at its own count check, before this division.
    const long long frames = options_.FrameCount();
    return static_cast<int>(panel * frames / options_.panels);
}

auto SimulatorRun::FinishOutputs() -> std::optional<Failure> {
    if (options_.trace) {
        // Closed before the picture is written: a failed trace may have stopped the run early,
        // with panels still unfilled, and then no picture is made.
        if (auto why = trace_.Close()) {
            const long long frames = options_.FrameCount();
            // Each frame run adds one cost, the frame whose record failed included, so the
            // histogram's count is the number of frames run.
            const std::uint64_t framesRun = costs_.Count();
            const std::string stop = static_cast<long long>(framesRun) < frames
                                         ? " (the run stopped at frame " +
                                               std::to_string(framesRun) + " of " +
                                               std::to_string(frames) + ")"
                                         : "";
            return Failure{kExitFailure,
                           "cannot write the trace " + *options_.trace + ": " + *why + stop};
        }
    }
    if (options_.png) {
        if (auto why = picture_->WritePng(*options_.png)) {
            return Failure{kExitFailure, "cannot write the picture " + *options_.png + ": " + *why};
        }
    }
    // Checked last, so the trace and the picture are already complete when this failure is
    // reported.
    if (unloadFailed_) {
        return Failure{kExitFailure, "the loader could not unload the plug-in (dlclose failed)"};
    }
    return std::nullopt;
}

int SimulatorRun::Report() {
    const std::string pictureSize = std::to_string(layout_->Width()) + " x " +
                                    std::to_string(layout_->Height()) + " pixels, " +
                                    std::to_string(options_.panels) + " panels";
    // The report points at this object's members, so it must not outlive the run. costs_ is moved
    // out and must not be read after this.
    RunReport report{pluginPath_,    &start_,           &world_,      *plan_,
                     &*statistics_,  std::move(costs_), options_.png, pictureSize,
                     options_.trace, trace_.Lines(),    &mods_,       options_.unloadAfter};
    report.worldFile = options_.world;
    PrintSummary(std::cout, report);
    PrintSettingsNote(std::cout, start_, CheckCommand(options_));
    // Worked out before the status is chosen, so the explanation is printed even when a
    // configuration fault then decides the exit status.
    const int explained = explainer_ ? FinishExplanation(*explainer_, !mods_.empty()) : 0;
    // The loader has named the file and the reason on stderr.
    return IsConfigFault(start_.config) ? kExitFailure : explained;
}

}  // namespace sim
