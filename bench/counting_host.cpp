#include "counting_host.h"

#include "host/host_globals.h"

#include <concepts>
#include <cstring>
#include <tuple>
#include <type_traits>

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
// A vector passed by address is read through it, as the host would read it; where it
// lies differs between a frame and its replay, so the address itself is not folded.
std::uint64_t Bits(const CVector* vector) {
    return Bits(*vector);
}
template <std::integral Value>
std::uint64_t Bits(Value value) {
    return static_cast<std::uint64_t>(value);
}

// The record's copy of a vector passed by address counts once, through the address:
// the capture's copy is then dead code, and the call costs what one taking its
// arguments one by one would.
template <typename Record, typename Member>
std::uint64_t BitsOf(const Record& call, Member member) {
    if constexpr (requires { &Record::positionAddress; } &&
                  std::is_same_v<Member, CVector Record::*>) {
        if (member == &Record::position) {
            return 0;
        }
    }
    return Bits(call.*member);
}

// Sums can be formed in any order, so the compiler adds the arguments as a tree.
void Fold(std::uint64_t sum) {
    ++g_tally.calls;
    g_tally.checksum += sum;
}

// Inlined into its capture, so that the packed call never reaches memory: the fold reads
// the arguments where the call left them, as a service taking them one by one would.
template <typename Record>
[[gnu::always_inline]] inline void FoldArguments(const Record& call) {
    Fold(std::apply([&](const auto&... argument) { return (BitsOf(call, argument.member) + ...); },
                    kArgumentsOf<Record>));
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
    RegisterCorona = &CaptureCorona<&FoldArguments<CoronaCall>>;
    StoreStaticShadow = &CaptureShadow<&FoldArguments<ShadowCall>>;
    AddLight = &CaptureLight<&FoldArguments<LightCall>>;
    FindPlayerPed = &counting_host::FindPlayerPed;
    TransformPoint = &counting_host::TransformPoint;
    ProcessGame = &counting_host::ProcessGame;
}

namespace counting_host {

void Corona(const CoronaCall& call) {
    FoldArguments(call);
}

void Shadow(const ShadowCall& call) {
    FoldArguments(call);
}

void Light(const LightCall& call) {
    FoldArguments(call);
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
