// The simulator's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

inline constexpr int kBlinkCycleMs = 4096;  // eight blink steps of 512 ms

struct SimOptions {
    std::string plugin;     // empty: the libOrvalis64.so built beside the simulator
    std::string configDir;  // empty: the loader's own choice
    std::optional<std::string> png = "orvalis-preview.png";
    std::optional<std::string> trace;
    int stepMs = 16;
    std::uint32_t startMs = 0;
    int frames = 0;  // 0: one blink cycle
    int panels = 8;
    int panelSize = 256;

    int FrameCount() const;
};

struct ParsedCommandLine {
    enum class Outcome { kRun, kHelp, kError };
    Outcome outcome = Outcome::kError;
    SimOptions options;
    std::string text;  // the help text, or the one-line error
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace sim
