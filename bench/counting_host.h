// Host services for the benchmarks that do as little as a call can: each counts itself
// and folds its arguments into one checksum, so that no argument is left unused. The
// corona, shadow and light services take their call packed by the shared capture.
#pragma once

#include "host/host_types.h"
#include "host_calls.h"

#include <cstdint>

struct HostTally {
    std::uint64_t calls = 0;
    std::uint64_t checksum = 0;
};

// What the counting services have seen since the last ResetTally.
const HostTally& Tally();
void ResetTally();

// Points every host-function global at a counting service; FindPlayerPed gives `player`.
void InstallCountingHost(CPed* player);
// The same, keeping the player that was installed last.
void ReinstallCountingHost();

namespace counting_host {
void Corona(const CoronaCall& call);
void Shadow(const ShadowCall& call);
void Light(const LightCall& call);
CPed* FindPlayerPed(int playerId);
void TransformPoint(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in);
void ProcessGame();
}  // namespace counting_host
