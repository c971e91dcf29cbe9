// The simulator's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

inline constexpr int kBlinkCycleMs = 4096;  // eight blink steps of 512 ms

// --plugin none: the run has no Orvalis, only the --mod and --mod-first plug-ins.
inline constexpr const char* kNoPlugin = "none";

// The folder of the outputs when --out is not given: scripts/sim.sh sets it to out/, so
// that the paths a user gives keep meaning what the shell means.
inline constexpr const char* kOutFolderVariable = "ORVALIS_SIM_OUT";
inline constexpr const char* kPictureName = "orvalis-preview.png";
inline constexpr const char* kConfigFolderName = "zarn-config";

struct SimOptions {
    std::string plugin;                  // empty: the libOrvalis64.so built beside the simulator
    std::vector<std::string> modsFirst;  // loaded before the plug-in, in this order
    std::vector<std::string> mods;       // loaded after it, in this order
    std::string configDir;               // empty: the loader's own choice
    std::optional<std::string> png = kPictureName;
    std::optional<std::string> trace;
    int stepMs = 16;
    std::uint32_t startMs = 0;
    bool startMsGiven = false;  // else the world's clock start
    int frames = 0;             // 0: one blink cycle
    int panels = 8;
    int panelSize = 256;
    bool check = false;                    // --check: the settings check instead of a run
    bool json = false;                     // the check's report as one JSON document
    std::string configFile;                // the check's file; empty: Orvalis.ini in the folder
    std::optional<int> unloadAfter;        // frames before the loader unloads the plug-in
    std::optional<int> unloadModsAfter;    // frames before it unloads the further plug-ins
    std::optional<std::string> world;      // none: the built-in world
    std::optional<std::string> dumpWorld;  // write the world here and run nothing
    std::vector<std::string> explain;      // "SLOT" or "model:ID", as given
    std::vector<std::string> traceFilter;  // "slot:N", "model:ID", "function:NAME"
    // --out, else $ORVALIS_SIM_OUT: the default picture and configuration folder go here;
    // empty: the working directory.
    std::string out;
    bool outGiven = false;  // on the command line, not from the environment

    int FrameCount() const;
    bool WithoutPlugin() const { return plugin == kNoPlugin; }
};

struct ParsedCommandLine {
    enum class Outcome { kRun, kHelp, kError };
    Outcome outcome = Outcome::kError;
    SimOptions options;
    std::string text;  // the help text, or the one-line error
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace sim
