#include "counting_host.h"

#include "host/host_globals.h"

#include <cstring>

namespace {

HostTally g_tally;
CPed* g_player = nullptr;

std::uint64_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
std::uint64_t Bits(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}
std::uint64_t Bits(const CVector& vector) {
    return (Bits(vector.x) + Bits(vector.y)) + Bits(vector.z);
}

// Sums can be formed in any order, so the compiler adds the arguments as a tree.
void Fold(std::uint64_t sum) {
    ++g_tally.calls;
    g_tally.checksum += sum;
}

}  // namespace

const HostTally& Tally() {
    return g_tally;
}

void ResetTally() {
    g_tally = HostTally{};
}

void InstallCountingHost(CPed* player) {
    g_player = player;
    ReinstallCountingHost();
}

void ReinstallCountingHost() {
    RegisterCorona = &counting_host::RegisterCorona;
    StoreStaticShadow = &counting_host::StoreStaticShadow;
    AddLight = &counting_host::AddLight;
    FindPlayerPed = &counting_host::FindPlayerPed;
    TransformPoint = &counting_host::TransformPoint;
    ProcessGame = &counting_host::ProcessGame;
}

namespace counting_host {

void RegisterCorona(unsigned long long id, CEntity* entity, unsigned char red, unsigned char green,
                    unsigned char blue, unsigned char intensity, const CVector& position,
                    float size, float farClip, unsigned char coronaType, unsigned char flareType,
                    unsigned char reflectionType, unsigned char checkObstacles,
                    unsigned char drawStreak, float nearClip, bool fadeState,
                    float pushTowardsCamera, bool onlyFromBelow, float fadeSpeed, bool longDistance,
                    bool whiteCore) {
    Fold(id + Bits(entity) + red + green + blue + intensity + Bits(position) + Bits(size) +
         Bits(farClip) + coronaType + flareType + reflectionType + checkObstacles + drawStreak +
         Bits(nearClip) + fadeState + Bits(pushTowardsCamera) + onlyFromBelow + Bits(fadeSpeed) +
         longDistance + whiteCore);
}

void StoreStaticShadow(unsigned long long id, unsigned char type, RwTexture* texture,
                       CVector* position, float frontX, float frontY, float sideX, float sideY,
                       short intensity, unsigned char red, unsigned char green, unsigned char blue,
                       float zDistance, float scale, float drawDistance, bool temporary,
                       float upDistance) {
    Fold(id + type + Bits(texture) + Bits(*position) + Bits(frontX) + Bits(frontY) + Bits(sideX) +
         Bits(sideY) + static_cast<std::uint64_t>(intensity) + red + green + blue +
         Bits(zDistance) + Bits(scale) + Bits(drawDistance) + temporary + Bits(upDistance));
}

void AddLight(unsigned char type, CVector position, CVector direction, float radius, float red,
              float green, float blue, unsigned char fogType, bool generateShadows,
              CEntity* attachedTo) {
    Fold(type + Bits(position) + Bits(direction) + Bits(radius) + Bits(red) + Bits(green) +
         Bits(blue) + fogType + generateShadows + Bits(attachedTo));
}

CPed* FindPlayerPed(int playerId) {
    Fold(static_cast<std::uint64_t>(playerId));
    return g_player;
}

// A plain shift: the real game's rotation would be its own cost, not the plug-in's.
void TransformPoint(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in) {
    out = {transform.m_vPosn.x + in.x, transform.m_vPosn.y + in.y, transform.m_vPosn.z + in.z};
    Fold(Bits(CVector{out.x, out.y, out.z}));
}

void ProcessGame() {
    Fold(0);
}

}  // namespace counting_host
