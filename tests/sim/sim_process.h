// Runs orvalis-sim as a program of its own, in a folder, through the emulator command
// when the build is a cross build; captures its exit status and its output.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

// The simulator's exit statuses: a run that worked, a fault, a mistake on the command line.
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsage = 2;
// Its --check's: nothing to mend, a mistake found, the file could not be checked.
inline constexpr int kClean = 0;
inline constexpr int kFound = 1;
inline constexpr int kCannotRun = 2;

struct SimResult {
    int exitStatus = -1;  // -1: it did not exit normally
    std::string out;
    std::string err;
    long peakResidentKb = 0;  // the process's largest resident size (the emulator's, if any)
};

struct SimLimits {
    // Writes past this size fail with EFBIG once the simulator ignores SIGXFSZ, which it is
    // given at its default: a full disk without root.
    // Stdout and stderr are pipes, which the limit does not bound.
    rlim_t fileSizeBytes = RLIM_INFINITY;
    // No address randomisation, so that memory sizes repeat from run to run.
    bool fixedAddresses = false;
    // Killed (SIGALRM) after this many seconds; 0: no limit. A run killed so did not exit.
    unsigned timeLimitSeconds = 0;
};

// Whether this machine lets a process turn its address randomisation off.
bool CanFixAddresses();

SimResult RunSimulator(const std::string& folder, const std::vector<std::string>& arguments,
                       const SimLimits& limits = {});
// The same with another copy of the simulator.
SimResult RunSimulatorCopy(const std::string& program, const std::string& folder,
                           const std::vector<std::string>& arguments);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
