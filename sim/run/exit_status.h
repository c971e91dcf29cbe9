// How the simulator ends: its exit statuses and its one-line message on stderr.
#pragma once

#include <cstdio>
#include <string>

namespace sim {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Says why on stderr and gives back the status, for `return Fail(...)`.
inline int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "orvalis-sim: %s\n", message.c_str());
    return status;
}

}  // namespace sim
