// A broken promise found by a fuzz target ends the run as a crash, so that libFuzzer
// keeps the input that showed it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: broken: %s\n", promise);
        std::abort();
    }
}

}  // namespace fuzz
