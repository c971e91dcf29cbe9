// Stands in for the host's services: every call is kept with all its arguments, and the
// order of host calls and random draws is kept as one event list.
#pragma once

#include "host/host_types.h"
#include "host_calls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct TransformCall {
    const RwV3d* out;
    RwV3d outOnEntry;  // what the pass left in its vector before the call
    const CSimpleTransform* transform;
    RwV3d in;
};

// Field-by-field comparison; floats compare by their bits, so -0.0 differs from 0.0.
// A failure names every field that differs, with both values.
::testing::AssertionResult SameCall(const CoronaCall& actual, const CoronaCall& expected);
::testing::AssertionResult SameCall(const ShadowCall& actual, const ShadowCall& expected);
::testing::AssertionResult SameCall(const LightCall& actual, const LightCall& expected);
::testing::AssertionResult SameVector(const CVector& actual, const CVector& expected);

std::ostream& operator<<(std::ostream& out, const CoronaCall& call);

struct HostRecorder {
    std::vector<CoronaCall> coronas;
    std::vector<ShadowCall> shadows;
    std::vector<LightCall> lights;
    std::vector<TransformCall> transforms;
    std::vector<int> findPlayerArguments;
    std::vector<std::string> events;  // "ProcessGame", "RegisterCorona", ..., "rand"

    CPed* player = nullptr;         // what FindPlayerPed returns
    std::deque<int> scriptedDraws;  // what rand() returns next; 7 once they run out

    // Makes the host's function globals point at this recorder's functions.
    void Install();
    void Clear();
};

extern HostRecorder g_host;

inline constexpr int kUnscriptedDraw = 7;
