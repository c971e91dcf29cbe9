// Host services for the benchmarks that do as little as a call can: each counts itself
// and folds its arguments into one checksum, so that no argument is left unused.
#pragma once

#include "host/host_types.h"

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
void RegisterCorona(unsigned long long id, CEntity* entity, unsigned char red, unsigned char green,
                    unsigned char blue, unsigned char intensity, const CVector& position,
                    float size, float farClip, unsigned char coronaType, unsigned char flareType,
                    unsigned char reflectionType, unsigned char checkObstacles,
                    unsigned char drawStreak, float nearClip, bool fadeState,
                    float pushTowardsCamera, bool onlyFromBelow, float fadeSpeed, bool longDistance,
                    bool whiteCore);
void StoreStaticShadow(unsigned long long id, unsigned char type, RwTexture* texture,
                       CVector* position, float frontX, float frontY, float sideX, float sideY,
                       short intensity, unsigned char red, unsigned char green, unsigned char blue,
                       float zDistance, float scale, float drawDistance, bool temporary,
                       float upDistance);
void AddLight(unsigned char type, CVector position, CVector direction, float radius, float red,
              float green, float blue, unsigned char fogType, bool generateShadows,
              CEntity* attachedTo);
CPed* FindPlayerPed(int playerId);
void TransformPoint(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in);
void ProcessGame();
}  // namespace counting_host
