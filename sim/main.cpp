// orvalis-sim: the game's process on the desktop, with the real plug-in in it.
#include "call_attribution.h"
#include "call_statistics.h"
#include "check_report.h"
#include "default_world.h"
#include "executable_folder.h"
#include "frame_run.h"
#include "further_mods.h"
#include "glow_explainer.h"
#include "output_file.h"
#include "output_paths.h"
#include "picture_legend.h"
#include "picture_strip.h"
#include "plugin_start.h"
#include "settings_check.h"
#include "settings_note.h"
#include "sim_options.h"
#include "summary.h"
#include "trace_notes.h"
#include "trace_writer.h"
#include "world_file.h"
#include "world_setup.h"

#include "loader_test_controls.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "orvalis-sim: %s\n", message.c_str());
    return status;
}

// The frame whose picture panel `panel` shows: panels spread evenly over the run.
int PanelFrame(const sim::SimOptions& options, int panel) {
    // Widened to long long so the product does not overflow int. Four panels over 10 frames show
    // frames 0, 2, 5 and 7; with more panels than frames, neighbours share a frame.
    const long long frames = options.FrameCount();
    return static_cast<int>(panel * frames / options.panels);
}

// Returns the first problem found, or nothing. The paths are compared before the folder is
// prepared or a file tested, so an output that clashes with an input is turned down before the
// writing tests reach it.
std::optional<std::string> CheckOutputs(const sim::SimOptions& options,
                                        const std::string& pluginPath) {
    const std::string folder = zarn_loader::ConfigDirectory();
    std::vector<sim::NamedFile> outputs;
    for (const auto& [option, path] :
         {std::pair{"--png", options.png}, std::pair{"--trace", options.trace}}) {
        if (path) {
            outputs.push_back({option, *path});
        }
    }
    std::vector<sim::NamedFile> inputs;
    if (!options.WithoutPlugin()) {
        inputs.push_back({"--plugin", pluginPath});
    }
    for (const auto& [option, paths] :
         {std::pair{"--mod-first", &options.modsFirst}, std::pair{"--mod", &options.mods}}) {
        for (const std::string& path : *paths) {
            inputs.push_back({option, path});
        }
    }
    if (options.world) {
        inputs.push_back({"--world", *options.world});
    }
    if (auto why = sim::CheckOutputsApart(outputs, inputs, folder)) {
        return why;
    }
    if (auto why = sim::PrepareWritableFolder(folder)) {
        return "cannot write configuration files in " + folder + ": " + *why;
    }
    if (options.png) {
        if (auto why = sim::CheckWritableFile(*options.png)) {
            return "cannot write the picture " + *options.png + ": " + *why;
        }
    }
    if (options.trace) {
        if (auto why = sim::CheckWritableFile(*options.trace)) {
            return "cannot write the trace " + *options.trace + ": " + *why;
        }
    }
    return std::nullopt;
}

// What one run writes as it goes: the trace line by line, the picture panel by panel.
// What one run writes as it goes: the trace line by line, the picture panel by panel, the
// explanation frame by frame.
struct RunOutputs {
    // The trace writer always exists but is opened only with options.trace; the picture and the
    // explainer are empty unless asked for, so test them before use.
    sim::TraceWriter trace;
    sim::TraceFilter traceFilter;
    std::optional<sim::PictureStrip> picture;
    std::optional<sim::GlowExplainer> explainer;
};

// Lets the loader unload the plug-in once `frames` frames have run, and the further
// plug-ins once `modFrames` have, when asked to.
class UnloadPlan {
public:
    // Keeps references, so the plug-in's load result and the list of further plug-ins must outlive
    // this object.
    UnloadPlan(std::optional<int> frames, zarn_loader::ModLoadResult& plugin,
               std::optional<int> modFrames, std::vector<sim::FurtherMod>& mods)
        : frames_(frames), plugin_(plugin), modFrames_(modFrames), mods_(mods) {}

    // False when no further frame may run: a plug-in's hook would jump into freed memory.
    bool AfterFrames(int done) {
        // The count rises by one per frame, so equality makes each unload happen at most once. A
        // failed plug-in unload is only remembered for Failed; a failure among the further
        // plug-ins also stops the run.
        if (frames_ && *frames_ == done) {
            unloaded_ = zarn_loader::UnloadMod(plugin_);
        }
        if (modFrames_ && *modFrames_ == done) {
            modError_ = sim::UnloadFurtherMods(mods_, std::cerr);
        }
        return !modError_;
    }
    // Asked to unload, and the loader could not.
    bool Failed() const { return frames_ && !unloaded_; }
    const std::optional<std::string>& ModError() const { return modError_; }

private:
    std::optional<int> frames_;
    zarn_loader::ModLoadResult& plugin_;
    std::optional<int> modFrames_;
    std::vector<sim::FurtherMod>& mods_;
    std::optional<std::string> modError_;
    bool unloaded_ = false;
};

// Passes each frame's calls through attribution, statistics, explainer, trace and picture, in that
// order; the later stages all build on the pickups that attribution gave the calls. The callback
// returns false to stop the run. The histogram's count tells the caller how many frames ran.
sim::CostHistogram RunAndRecord(const sim::SimOptions& options, const sim::FrameRunPlan& plan,
                                const sim::Scene& world, const sim::PlacedWorld& placed,
                                const sim::PluginGlowState* glowState,
                                sim::CallStatistics& statistics, RunOutputs& outputs,
                                UnloadPlan& unload) {
    const sim::CallAttribution attribution(placed.objects);
    const std::vector<sim::PickupKind> kinds = sim::PickupKinds(world);
    int nextPanel = 0;
    unload.AfterFrames(0);
    return sim::RunFrames(
        plan, [&](int index, std::uint32_t clock, const std::vector<karvo::HostCall>& calls) {
            const std::vector<int> pickups = attribution.Attribute(calls);
            statistics.AddFrame(calls, pickups);
            // Parts are worked out only when the trace or the explainer needs them; the statistics
            // and the picture do without.
            if (options.trace || outputs.explainer) {
                const std::vector<sim::CallPart> parts =
                    sim::PartsOf(calls, pickups, placed.objects, kinds);
                if (outputs.explainer) {
                    // Frame indices start at 0, while the explainer is given numbers from 1.
                    outputs.explainer->AddFrame(static_cast<std::uint64_t>(index) + 1, clock, calls,
                                                pickups, parts);
                }
                if (options.trace &&
                    !outputs.trace.Write(calls, sim::PickupNotes(pickups, parts, world, glowState),
                                         outputs.traceFilter)) {
                    return false;
                }
            }
            // A loop, since several panels can fall on one frame: with 4 panels over 2 frames,
            // frame 0 fills panels 0 and 1. nextPanel moves on only when its own frame comes by,
            // so the frames must arrive in order from 0.
            while (outputs.picture && nextPanel < options.panels &&
                   PanelFrame(options, nextPanel) == index) {
                outputs.picture->PlacePanel(nextPanel, calls, pickups, clock);
                ++nextPanel;
            }
            // Unloading comes last, once this frame's calls are recorded. It is given index + 1
            // because it counts frames done, not the frame's index.
            return unload.AfterFrames(index + 1);
        });
}

// When framesRun is below the planned count, the trace error also says where the run broke off,
// such as frame 120 of 600. The trace is closed first, and if that fails the picture is not
// written.
std::optional<std::string> FinishOutputs(const sim::SimOptions& options, RunOutputs& outputs,
                                         std::uint64_t framesRun) {
    if (options.trace) {
        if (auto why = outputs.trace.Close()) {
            const long long frames = options.FrameCount();
            const std::string stop = static_cast<long long>(framesRun) < frames
                                         ? " (the run stopped at frame " +
                                               std::to_string(framesRun) + " of " +
                                               std::to_string(frames) + ")"
                                         : "";
            return "cannot write the trace " + *options.trace + ": " + *why + stop;
        }
    }
    if (options.png) {
        if (auto why = outputs.picture->WritePng(*options.png)) {
            return "cannot write the picture " + *options.png + ": " + *why;
        }
    }
    return std::nullopt;
}

// A path from the options wins over the default one beside the simulator. An empty result means no
// default could be found, and both callers then report kNoOwnFolder.
std::optional<std::string> PluginPath(const sim::SimOptions& options) {
    if (!options.plugin.empty()) {
        return options.plugin;
    }
    const auto beside = sim::DefaultPluginPath();
    return beside ? std::optional<std::string>(beside->string()) : std::nullopt;
}

constexpr const char* kNoOwnFolder = "cannot find the simulator's own folder: give --plugin";

// A path as a shell reads it back: quoted when it holds anything but plain characters.
std::string ShellWord(const std::string& text) {
    // An empty word counts as not plain, so it becomes '' rather than vanishing from the command.
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-./+=:,@%") == std::string::npos;
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    for (char c : text) {
        // A single quote cannot be escaped inside single quotes, so each one closes the string,
        // adds an escaped quote and opens the string again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The check of the file this run used, as the user would type it.
std::string CheckCommand(const sim::SimOptions& options) {
    const bool viaScript = std::getenv(sim::kOutFolderVariable) != nullptr;
    std::string command = viaScript ? "./scripts/sim.sh --check" : "orvalis-sim --check";
    // Follows the precedence in UseFolders, where --config-dir hides --out, so the check looks in
    // the folder this run used. A folder named my cfg gives --config-dir 'my cfg'; --out is
    // repeated only if the user gave it.
    if (!options.configDir.empty()) {
        command += " --config-dir " + ShellWord(options.configDir);
    } else if (options.outGiven) {
        command += " --out " + ShellWord(options.out);
    }
    return command;
}

// The configuration folder: --config-dir, else $ZARN_CONFIG_DIR, else the one in --out.
std::optional<std::string> UseFolders(const sim::SimOptions& options) {
    if (!options.configDir.empty()) {
        zarn_loader::SetConfigDirectory(options.configDir);
    } else if (!options.out.empty() && std::getenv(zarn_loader::kConfigFolderVariable) == nullptr) {
        // Reached only when the environment variable is absent; one that is set but empty still
        // counts as set.
        zarn_loader::SetConfigDirectory(options.out + "/" + sim::kConfigFolderName);
    }
    if (options.out.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::create_directories(options.out, error);
    if (error) {
        return "cannot make the output folder " + options.out + ": " + error.message();
    }
    return std::nullopt;
}

// A check that cannot be made returns kCheckCannotRun with a message on stderr; one that ran
// returns the status of its result, whether printed as JSON or as text.
int RunCheck(const sim::SimOptions& options) {
    const auto pluginPath = PluginPath(options);
    if (!pluginPath) {
        return Fail(sim::kCheckCannotRun, kNoOwnFolder);
    }
    const sim::CheckResult result =
        sim::CheckSettings(*pluginPath, sim::CheckedFile(options.configDir, options.configFile));
    if (!result.error.empty()) {
        return Fail(sim::kCheckCannotRun, result.error);
    }
    if (options.json) {
        sim::PrintCheckJson(std::cout, result);
    } else {
        sim::PrintCheck(std::cout, result);
    }
    return result.ExitStatus();
}

// The built-in world, or the --world file's.
std::optional<sim::Scene> RunWorld(const sim::SimOptions& options, std::string& error) {
    if (!options.world) {
        return sim::SceneOf(sim::DefaultWorld());
    }
    // An empty scene means the file could not be used, and the error then carries the reason that
    // Run reports.
    sim::WorldFileRead read = sim::ReadWorldFile(*options.world);
    error = read.error;
    return std::move(read.scene);
}

// Open, write and close each run only if the step before succeeded, and the first failure gives
// the message. A failure at close counts too, as buffered data may reach the file only then.
int DumpWorld(const sim::SimOptions& options, const sim::Scene& world) {
    const std::string& path = *options.dumpWorld;
    sim::OutputFile out;
    const std::string text = sim::WorldFileText(world);
    std::optional<std::string> why = out.Open(path);
    if (!why) {
        why = out.Write(text.data(), text.size());
    }
    if (!why) {
        why = out.Close();
    }
    if (why) {
        out.Discard();
        return Fail(kExitFailure, "cannot write the world " + path + ": " + *why);
    }
    std::cout << "world:     " << world.pickups.size() << " pickups, " << world.models.size()
              << " models written to " << path << "\n";
    return 0;
}

// Calls that differ from what Orvalis's glow must make are its fault when it runs alone.
int FinishExplanation(const sim::GlowExplainer& explainer, bool otherPlugins) {
    explainer.Print(std::cout, otherPlugins);
    if (explainer.Disagreements() > 0 && !otherPlugins) {
        return Fail(kExitFailure, "the glow did not do what the world and the settings give, in " +
                                      std::to_string(explainer.Disagreements()) +
                                      " frames; first: " + explainer.FirstDisagreement());
    }
    return 0;
}

// Loads the plug-ins into the game holding the world, runs the frames, writes the outputs.
int Play(const sim::SimOptions& options, const sim::TraceFilter& traceFilter,
         const sim::Scene& world) {
    // Checked first, so a bad --explain is a usage error before any output file is tested or any
    // plug-in loaded.
    const auto [explainedSlots, explainError] = sim::ExplainedSlots(options.explain, world);
    if (!explainError.empty()) {
        return Fail(kExitUsage, explainError + " (see --help)");
    }
    const auto foundPlugin = PluginPath(options);
    if (!foundPlugin) {
        return Fail(kExitFailure, kNoOwnFolder);
    }
    const std::string pluginPath = *foundPlugin;
    // A closed pipe as an output is then a failed write, not the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (auto why = CheckOutputs(options, pluginPath)) {
        return Fail(kExitFailure, *why);
    }

    // Placed before any plug-in is loaded, so their start-up code runs in a game that already
    // holds the pickups. Attribution, the trace and the explainer all use this placement.
    const sim::PlacedWorld placed = sim::PlaceWorld(world);
    if (!placed.error.empty()) {
        return Fail(kExitFailure, placed.error);
    }
    // Collects the plug-ins loaded before and after the main one in a single list. Whether it is
    // empty later decides if a disagreement in the explanation fails the run.
    std::vector<sim::FurtherMod> mods;
    if (auto why = sim::LoadFurtherMods(options.modsFirst, mods, true)) {
        return Fail(kExitFailure, *why);
    }
    // With --plugin none this keeps its defaults and is still passed to the glow state look-up,
    // the unload plan and the summary.
    sim::PluginStart start;
    if (!options.WithoutPlugin()) {
        start = sim::StartPlugin(pluginPath);
        if (start.load.status != zarn_loader::ModLoadStatus::kLoaded) {
            return Fail(kExitFailure, start.load.error);
        }
    }
    if (auto why = sim::LoadFurtherMods(options.mods, mods)) {
        return Fail(kExitFailure, *why);
    }

    const auto [glowState, missingSymbol] = sim::PluginGlowState::Find(start.load.handle);
    if (!options.explain.empty() && !glowState) {
        return Fail(kExitFailure,
                    "--explain needs a plug-in that exports Orvalis's settings and "
                    "tables: " +
                        (options.WithoutPlugin() ? "--plugin none runs without one"
                                                 : pluginPath + " has no " + missingSymbol));
    }
    // Null when the state was not found. Only --explain treats that as an error; otherwise the
    // trace and the picture key are given the null and the run goes on.
    const sim::PluginGlowState* glow = glowState ? &*glowState : nullptr;

    RunOutputs outputs;
    outputs.traceFilter = traceFilter;
    if (options.trace) {
        if (auto why = outputs.trace.Open(*options.trace)) {
            return Fail(kExitFailure, "cannot write the trace " + *options.trace + ": " + *why);
        }
        // A failed write shows at the calls' writes, which stop the run; Close says why.
        outputs.trace.WriteRecord(sim::StartRecord(world, placed, glow));
    }
    if (!options.explain.empty()) {
        outputs.explainer.emplace(world, placed, *glowState, explainedSlots);
    }
    sim::PictureKey key = sim::PictureKeyOf(glow, world);
    // The layout reads key.legend, so it must be made before the key is moved into the picture. It
    // is made even without --png, because the report takes its size.
    const sim::PictureLayout layout =
        sim::LayoutFor(world, options.panels, options.panelSize, key.legend);
    if (options.png) {
        outputs.picture.emplace(layout, std::move(key), world);
    }
    // A start time given on the command line overrides the world's clock; the separate flag lets a
    // given 0 count as well.
    const sim::FrameRunPlan plan{options.FrameCount(), options.stepMs,
                                 options.startMsGiven ? options.startMs : world.clockStartMs};
    sim::CallStatistics statistics(sim::PickupKinds(world));
    UnloadPlan unload(options.unloadAfter, start.load, options.unloadModsAfter, mods);
    sim::CostHistogram costs =
        RunAndRecord(options, plan, world, placed, glow, statistics, outputs, unload);
    // When the further plug-ins fail to unload, the trace is discarded rather than closed and no
    // picture is written, since the run was cut short.
    if (unload.ModError()) {
        outputs.trace.Discard();
        return Fail(kExitFailure, *unload.ModError());
    }
    // costs.Count() is the number of frames that ran. It must be read before costs is moved into
    // the report below.
    if (auto why = FinishOutputs(options, outputs, costs.Count())) {
        return Fail(kExitFailure, *why);
    }
    // Tested after the outputs are finished, so the trace and the picture are kept even when the
    // plug-in would not unload.
    if (unload.Failed()) {
        return Fail(kExitFailure, "the loader could not unload the plug-in (dlclose failed)");
    }

    const std::string pictureSize = std::to_string(layout.Width()) + " x " +
                                    std::to_string(layout.Height()) + " pixels, " +
                                    std::to_string(options.panels) + " panels";
    // The fields are filled by position, so their order must match RunReport. The pointers refer
    // to this function's own objects and to its caller's world, so the report must not outlive
    // them.
    sim::RunReport report{pluginPath,    &start,
                          &world,        plan,
                          &statistics,   std::move(costs),
                          options.png,   pictureSize,
                          options.trace, outputs.trace.Lines(),
                          &mods,         options.unloadAfter};
    report.worldFile = options.world;
    sim::PrintSummary(std::cout, report);
    sim::PrintSettingsNote(std::cout, start, CheckCommand(options));
    // Runs before the configuration result is looked at, so the explanation is printed even when a
    // configuration fault then sets the exit status.
    const int explained =
        outputs.explainer ? FinishExplanation(*outputs.explainer, !mods.empty()) : 0;
    // The loader has named the file and the reason on stderr.
    return sim::IsConfigFault(start.config) ? kExitFailure : explained;
}

int Run(const sim::SimOptions& options) {
    const auto [traceFilter, filterError] = sim::TraceFilter::Parse(options.traceFilter);
    if (!traceFilter) {
        return Fail(kExitUsage, filterError + " (see --help)");
    }
    // A dump must not land on the world file it is made from, so the paths are compared before the
    // world is read and the output opened.
    if (options.dumpWorld) {
        std::vector<sim::NamedFile> inputs;
        if (options.world) {
            inputs.push_back({"--world", *options.world});
        }
        if (auto why = sim::CheckOutputsApart({{"--dump-world", *options.dumpWorld}}, inputs,
                                              zarn_loader::ConfigDirectory())) {
            return Fail(kExitFailure, *why);
        }
    }
    std::string worldError;
    const std::optional<sim::Scene> loadedWorld = RunWorld(options, worldError);
    if (!loadedWorld) {
        return Fail(kExitFailure, worldError);
    }
    const sim::Scene& world = *loadedWorld;
    // A dump ends the run here: no plug-in is loaded and no frame is run.
    if (options.dumpWorld) {
        return DumpWorld(options, world);
    }
    return Play(options, *traceFilter, world);
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit is then a failed write with its reason, not the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const sim::ParsedCommandLine parsed = sim::ParseCommandLine(argc, argv);
    switch (parsed.outcome) {
        case sim::ParsedCommandLine::Outcome::kHelp:
            std::cout << parsed.text;
            return 0;
        case sim::ParsedCommandLine::Outcome::kError:
            return Fail(kExitUsage, parsed.text + " (see --help)");
        case sim::ParsedCommandLine::Outcome::kRun:
            break;
    }
    // Both modes depend on the configuration folder, so it is settled before either starts.
    if (auto why = UseFolders(parsed.options)) {
        return Fail(parsed.options.check ? sim::kCheckCannotRun : kExitFailure, *why);
    }
    return parsed.options.check ? RunCheck(parsed.options) : Run(parsed.options);
}
