/*
 * Turns argv into a SimOptions, or into one line saying why not, with the help of CLI11.
 * ParseCommandLine declares the options, and CLI11 writes their values either straight into the
 * result or, where a given value must be told from a default, into local variables that are copied
 * after the parse. Checks that span several options follow, in an order that matters: the output
 * folder is settled before the picture's path, and the trace before its filter. The result starts
 * out as an error, so an early return needs only its text, and the last step turns it into a run.
 */
#include "sim_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>

namespace sim {
namespace {

constexpr const char* kDescription =
    "orvalis-sim plays the game's process on the desktop: it loads the stand-in game and "
    "loader, lets the loader load the plug-in and start it, runs frames through the hooked "
    "update and shows what the plug-in asked of the game: a summary on stdout, a picture "
    "(--png) and every call (--trace). The plug-in's settings live in the loader's "
    "configuration file, Orvalis.ini, in the configuration folder; the first run writes "
    "every setting with its default. Edit it and run again to see the change.";

// Keeps a parse error to one line: inner line breaks become spaces and those left at the end are
// cut, so "a\nb\n" gives "a b". The argument is taken by value because it is edited in place.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// With a step of at least 1, FrameCount cannot divide by zero, and with this upper bound its sum,
// at most 4096 + 60000 - 1, stays far inside an int.
constexpr int kMaxStepMs = 60000;
constexpr int kMaxFrames = 100000000;
constexpr int kMaxPanels = 32;
constexpr int kMinPanelSize = 64;
constexpr int kMaxPanelSize = 1024;

// An integer option with its range in the help text and checked on parsing.
void AddRanged(CLI::App& app, const std::string& name, int& value, int least, int most,
               const std::string& typeName, const std::string& description,
               const std::string& defaultText) {
    // The description already states the range, so the validator's own text is emptied to keep the
    // help from showing it twice. A value outside the range makes the parse throw, and an absent
    // option leaves the field at its initial value. The default comes as text because the field
    // may hold a marker instead, as the 0 of --frames does.
    app.add_option(name, value,
                   description + ", " + std::to_string(least) + " to " + std::to_string(most) +
                       " (default: " + defaultText + ")")
        ->type_name(typeName)
        ->check(CLI::Range(least, most).description(""));
}

}  // namespace

int SimOptions::FrameCount() const {
    // Rounds up, so that the run covers the whole blink cycle: a step of 16 gives 4111 / 16 = 256
    // frames, a step of 1000 gives 5095 / 1000 = 5, and a step of 60000 still gives 1. A frame
    // count of 0 means that none was given, as the option itself accepts no less than 1.
    return frames > 0 ? frames : (kBlinkCycleMs + stepMs - 1) / stepMs;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    // CLI11 keeps references to these fields and fills them during the parse, so the struct has to
    // stay in place until then.
    SimOptions& options = parsed.options;
    CLI::App app(kDescription, "orvalis-sim");
    app.get_formatter()->column_width(26);

    app.add_option("--plugin", options.plugin,
                   "the plug-in to load, or none (default: the libOrvalis64.so built beside the "
                   "simulator)")
        ->type_name("PATH");
    // One value per use, with the uses gathered in order: "--mod a.so --mod b.so" gives a.so, then
    // b.so. Without the limit a single --mod would go on to take the words after it as further
    // paths.
    app.add_option("--mod", options.mods,
                   "a further plug-in, loaded after the plug-in; repeatable, loaded in order")
        ->type_name("PATH")
        ->expected(1)
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--mod-first", options.modsFirst,
                   "a further plug-in, loaded before the plug-in; repeatable, loaded in order")
        ->type_name("PATH")
        ->expected(1)
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--config-dir", options.configDir,
                   "folder of the loader's configuration files, created when missing (default: "
                   "$ZARN_CONFIG_DIR, else zarn-config in the working directory)")
        ->type_name("DIR");
    // CLI11 refuses a single-value option that is given twice unless told otherwise; here the last
    // --out wins, so a caller can append its own after an earlier one.
    auto* outOption = app.add_option("--out", options.out,
                                     "folder of the default outputs: the picture, unless --png "
                                     "names one, and the configuration folder zarn-config, unless "
                                     "--config-dir or $ZARN_CONFIG_DIR names one (default: "
                                     "$" +
                                         std::string(kOutFolderVariable) +
                                         ", else the working directory; scripts/sim.sh sets out/)")
                          ->type_name("DIR")
                          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The option is bound to a plain string that starts with the default name, and its count later
    // tells whether the user gave one. Reading the optional here relies on SimOptions starting
    // with a picture name; it is reset only after the parse.
    std::string png = *options.png;
    auto* pngOption = app.add_option("--png", png,
                                     "write the preview picture here, one panel per moment, "
                                     "each labelled with its clock time (default: " +
                                         png + ")")
                          ->type_name("FILE");
    bool noPng = false;
    app.add_flag("--no-png", noPng, std::string("write no picture"));
    std::string trace;
    auto* traceOption = app.add_option("--trace", trace,
                                       "write every call the game received, one JSON object a "
                                       "line: frame, clock, function and every argument by name")
                            ->type_name("FILE");
    AddRanged(app, "--step-ms", options.stepMs, 1, kMaxStepMs, "MS",
              "clock step of one frame in milliseconds", "16");
    // The option is kept because its count is the one way to tell "--start-ms 0" from no option at
    // all: the field is 0 in both cases, but without the option the world's clock start applies.
    auto* startOption =
        app.add_option("--start-ms", options.startMs,
                       "clock of the first frame in milliseconds, 0 to 4294967295 (default: the "
                       "world's clockStartMs, 0 in the built-in world)")
            ->type_name("MS");
    AddRanged(app, "--frames", options.frames, 1, kMaxFrames, "N", "frames to run",
              "one blink cycle, 4096 ms of clock");
    AddRanged(app, "--panels", options.panels, 1, kMaxPanels, "N",
              "panels in the picture, spread evenly over the run", "8");
    AddRanged(app, "--panel-size", options.panelSize, kMinPanelSize, kMaxPanelSize, "PIXELS",
              "width of a panel (its height follows the world's reach north and south)", "256");
    app.add_flag("--check", options.check,
                 "check the settings instead of running: load the plug-in over a copy of "
                 "Orvalis.ini (the file stays as it is) and say what each setting became, what "
                 "is wrong with it and how to write it, and which keys Orvalis does not read");
    app.add_option("--config", options.configFile,
                   "with --check: the configuration file to check (default: Orvalis.ini in the "
                   "configuration folder)")
        ->type_name("FILE");
    app.add_flag("--json", options.json, "with --check: the report as one JSON document");
    // The 0 is no default for the run: the value is copied only when the option was given, and
    // otherwise the optional stays empty, which means never. An explicit 0 is valid, so it could
    // not serve as the marker for "not given".
    int unloadAfter = 0;
    auto* unloadOption =
        app.add_option("--unload-after", unloadAfter,
                       "let the loader unload the plug-in (dlclose) after N frames; the frames "
                       "after them run through the hook it left, 0 to " +
                           std::to_string(kMaxFrames - 1) + " (default: never)")
            ->type_name("N")
            ->check(CLI::Range(0, kMaxFrames - 1).description(""));
    int unloadModsAfter = 1;
    auto* unloadModsOption =
        app.add_option("--unload-mod-after", unloadModsAfter,
                       "let the loader unload the --mod and --mod-first plug-ins (dlclose, the "
                       "last loaded first) after N frames, as a loader that lets a mod go does; "
                       "one whose hook stays in the game's code must stay mapped (-z nodelete), "
                       "1 to " +
                           std::to_string(kMaxFrames - 1) + " (default: never)")
            ->type_name("N")
            ->check(CLI::Range(1, kMaxFrames - 1).description(""));
    std::string world;
    auto* worldOption = app.add_option("--world", world,
                                       "play the world in this JSON file instead of the built-in "
                                       "one (--dump-world writes one to start from)")
                            ->type_name("FILE");
    std::string dumpWorld;
    auto* dumpWorldOption =
        app.add_option("--dump-world", dumpWorld,
                       "write the world (the built-in one, or the --world one) as a JSON file "
                       "and run nothing")
            ->type_name("FILE");
    // Taken as given: neither the slot nor the model form is looked at in this function.
    app.add_option("--explain", options.explain,
                   "say for every frame what the glow did with the pickup in this slot, or with "
                   "every pickup of model ID, and why; may be repeated")
        ->type_name("SLOT|model:ID");
    // The delimiter splits one argument into several entries, so "slot:3,function:NAME" arrives as
    // two strings.
    app.add_option("--trace-filter", options.traceFilter,
                   "keep in the trace only the calls of these slots, models and functions "
                   "(comma-separated; one of each kind given must match)")
        ->type_name("slot:N,model:ID,function:NAME")
        ->delimiter(',');
    app.footer(
        "Exit status: 0 when the run is complete, 1 when the plug-in cannot be loaded or "
        "started or an output cannot be written, 2 for a malformed command line. With "
        "--check: 0 when every setting is ok or absent and nothing else was found, 1 when the "
        "check found anything, 2 when it could not run.");

    try {
        // Throws for --help as well as for mistakes. The help exception derives from ParseError,
        // so its handler has to come first, or a request for help would be reported as an error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        parsed.outcome = ParsedCommandLine::Outcome::kHelp;
        parsed.text = app.help();
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.outcome = ParsedCommandLine::Outcome::kError;
        parsed.text = OneLine(error.what());
        return parsed;
    }
    // Both options only shape the settings check, so without it they are refused instead of being
    // silently ignored. When both are given, the message names --json.
    if (!options.check && (options.json || !options.configFile.empty())) {
        parsed.text = std::string(options.json ? "--json" : "--config") + " needs --check";
        return parsed;
    }
    if (!options.configFile.empty() && !options.configDir.empty()) {
        parsed.text = "--config and --config-dir exclude each other";
        return parsed;
    }
    // The string bound to --png is never empty by default, so the count decides whether the user
    // named a picture.
    if (noPng && pngOption->count() > 0) {
        parsed.text = "--png and --no-png exclude each other";
        return parsed;
    }
    // The environment is read only when --out is absent, so the command line wins. An unset
    // variable and an empty one both leave the folder empty, which means the working directory.
    // The flag keeps the two sources apart for the check of empty names below.
    options.outGiven = outOption->count() > 0;
    if (!options.outGiven) {
        const char* fromScript = std::getenv(kOutFolderVariable);
        options.out = fromScript != nullptr ? fromScript : "";
    }
    // An explicit --png is used as it stands and is not placed in the output folder. With "--out
    // shots" alone the picture becomes shots/orvalis-preview.png; with no folder at all it keeps
    // the bare default name.
    if (noPng) {
        options.png.reset();
    } else if (pngOption->count() == 0 && !options.out.empty()) {
        options.png = options.out + "/" + kPictureName;
    } else {
        options.png = png;
    }
    if (traceOption->count() > 0) {
        options.trace = trace;
    }
    // These checks need the parsed step and frame count, whatever the order of the options on the
    // command line, so they cannot be part of the option's own range check.
    if (unloadOption->count() > 0) {
        if (options.WithoutPlugin()) {
            parsed.text = "--unload-after needs a plug-in to unload: --plugin none loads none";
            return parsed;
        }
        // Frames must remain after the unload, since running them is the point of the option. A
        // default run has 256 frames, so 255 is accepted and leaves one, while 256 is refused.
        if (unloadAfter >= options.FrameCount()) {
            parsed.text = "--unload-after " + std::to_string(unloadAfter) +
                          " leaves no frame to run after the unload: the run has " +
                          std::to_string(options.FrameCount()) + " frames";
            return parsed;
        }
        options.unloadAfter = unloadAfter;
    }
    // Same limit as for the plug-in, but --plugin none is allowed here, because the further
    // plug-ins are loaded without it too.
    if (unloadModsOption->count() > 0) {
        if (unloadModsAfter >= options.FrameCount()) {
            parsed.text = "--unload-mod-after " + std::to_string(unloadModsAfter) +
                          " leaves no frame to run after the unload: the run has " +
                          std::to_string(options.FrameCount()) + " frames";
            return parsed;
        }
        options.unloadModsAfter = unloadModsAfter;
    }
    options.startMsGiven = startOption->count() > 0;
    if (worldOption->count() > 0) {
        options.world = world;
    }
    if (dumpWorldOption->count() > 0) {
        options.dumpWorld = dumpWorld;
    }
    // Relies on the trace having been copied from its local variable above; before that step the
    // optional is empty even when --trace was given.
    if (!options.traceFilter.empty() && !options.trace) {
        parsed.text = "--trace-filter needs --trace";
        return parsed;
    }
    // An optional that holds an empty string means the option was given with an empty value, as in
    // --trace "". The output folder takes part only when it came from the command line, because an
    // empty one from the environment is a valid way to say the working directory.
    for (const auto& [name, path] :
         {std::pair{"--png", options.png}, std::pair{"--trace", options.trace},
          std::pair{"--world", options.world}, std::pair{"--dump-world", options.dumpWorld},
          std::pair{"--out", options.outGiven ? std::optional(options.out) : std::nullopt}}) {
        if (path && path->empty()) {
            parsed.text = std::string(name) + ": the file name is empty";
            return parsed;
        }
    }
    parsed.outcome = ParsedCommandLine::Outcome::kRun;
    return parsed;
}

}  // namespace sim
