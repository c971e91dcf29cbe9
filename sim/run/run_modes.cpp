/*
 * Turns the parsed options into a settings check, a world dump or a run, and an exit status.
 * UseFolders has to come before RunWorld, which asks the loader for the configuration folder when
 * it compares paths.
 */
#include "run_modes.h"

#include "check_report.h"
#include "default_world.h"
#include "exit_status.h"
#include "output_file.h"
#include "output_paths.h"
#include "settings_check.h"
#include "simulator_run.h"
#include "trace_filter.h"
#include "world_file.h"

#include "zarn_loader.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

namespace sim {
namespace {

// The built-in world, or the --world file's.
std::optional<Scene> ChosenWorld(const SimOptions& options, std::string& error) {
    if (!options.world) {
        return SceneOf(DefaultWorld());
    }
    // A null scene is what RunWorld takes as failure; `error` then holds the reason.
    WorldFileRead read = ReadWorldFile(*options.world);
    error = read.error;
    return std::move(read.scene);
}

int DumpWorld(const SimOptions& options, const Scene& world) {
    const std::string& path = *options.dumpWorld;
    OutputFile out;
    const std::string text = WorldFileText(world);
    // Each step runs only while `why` is null, so the first reason is the one reported. Close can
    // fail too, so success is announced only after it.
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

}  // namespace

// An explicit folder wins over the rest. The environment variable keeps --out from supplying the
// folder as soon as it is set, even to an empty value, since only a null getenv lets that branch
// run.
std::optional<std::string> UseFolders(const SimOptions& options) {
    if (!options.configDir.empty()) {
        zarn_loader::SetConfigDirectory(options.configDir);
    } else if (!options.out.empty() && std::getenv(zarn_loader::kConfigFolderVariable) == nullptr) {
        zarn_loader::SetConfigDirectory(options.out + "/" + kConfigFolderName);
    }
    if (options.out.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(options.out, error);
    if (error) {
        return "cannot make the output folder " + options.out + ": " + error.message();
    }
    return std::nullopt;
}

// Trouble before there is a verdict ends with kCheckCannotRun; otherwise the result gives the
// status, whichever form was printed.
int RunCheck(const SimOptions& options) {
    const auto pluginPath = PluginPath(options);
    if (!pluginPath) {
        return Fail(kCheckCannotRun, kNoOwnFolder);
    }
    const CheckResult result =
        CheckSettings(*pluginPath, CheckedFile(options.configDir, options.configFile));
    if (!result.error.empty()) {
        return Fail(kCheckCannotRun, result.error);
    }
    if (options.json) {
        PrintCheckJson(std::cout, result);
    } else {
        PrintCheck(std::cout, result);
    }
    return result.ExitStatus();
}

int RunWorld(const SimOptions& options) {
    // Parsed before any file is read or written, so a bad filter is a usage error even for a dump,
    // which does not use it.
    const auto [traceFilter, filterError] = TraceFilter::Parse(options.traceFilter);
    if (!traceFilter) {
        return Fail(kExitUsage, filterError + " (see --help)");
    }
    // Runs before the dump is opened, so a clash of paths is reported with the world file still
    // untouched.
    if (options.dumpWorld) {
        std::vector<NamedFile> inputs;
        if (options.world) {
            inputs.push_back({"--world", *options.world});
        }
        if (auto why = CheckOutputsApart({{"--dump-world", *options.dumpWorld}}, inputs,
                                         zarn_loader::ConfigDirectory())) {
            return Fail(kExitFailure, *why);
        }
    }
    std::string worldError;
    const std::optional<Scene> loadedWorld = ChosenWorld(options, worldError);
    if (!loadedWorld) {
        return Fail(kExitFailure, worldError);
    }
    if (options.dumpWorld) {
        return DumpWorld(options, *loadedWorld);
    }
    // The run keeps the options and the world by reference; both outlive Play, which ends within
    // this statement.
    return SimulatorRun(options, *traceFilter, *loadedWorld).Play();
}

}  // namespace sim
