// Every call the stand-in game receives, kept in order with all its arguments by name.
#pragma once

#include "karvo_api.h"

#include "host/host_types.h"
#include "host_calls.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace karvo {

// The game's names for the shared call records; a vector as the game received it.
using Vec3 = CVector;
using RegisterCoronaCall = CoronaCall;
using StoreStaticShadowCall = ShadowCall;
using AddLightCall = LightCall;

struct GameProcessCall {
    bool operator==(const GameProcessCall&) const = default;
};

struct FindPlayerPedCall {
    int playerId;
    const CPed* result;

    bool operator==(const FindPlayerPedCall&) const = default;
};

struct TransformPointCall {
    Vec3 in;
    Vec3 position;  // the transform's position and heading when the call came
    float heading;
    const CSimpleTransform* transformAddress;
    Vec3 out;  // the result written
    const RwV3d* outAddress;

    bool operator==(const TransformPointCall&) const = default;
};

using CallDetails = std::variant<GameProcessCall, RegisterCoronaCall, StoreStaticShadowCall,
                                 AddLightCall, FindPlayerPedCall, TransformPointCall>;

struct HostCall {
    std::uint64_t frame;  // CGame::Process runs begun before this call, its own included
    std::uint32_t clock;  // CTimer::m_snTimeInMilliseconds when the call came
    CallDetails details;

    bool operator==(const HostCall&) const = default;
};

// One argument by name, for printing and tracing every call in the same way.
using ArgumentValue = std::variant<std::uint64_t, std::int64_t, float, bool, const void*, Vec3>;
struct NamedArgument {
    const char* name;
    ArgumentValue value;
};

// The game's name of the function called, e.g. "CCoronas::RegisterCorona".
KARVO_API const char* FunctionName(const HostCall& call);
KARVO_API std::vector<NamedArgument> Arguments(const HostCall& call);
// The call as one line: FunctionName(name=value, ...), floats with nine digits.
KARVO_API std::string Describe(const HostCall& call);

KARVO_API std::ostream& operator<<(std::ostream& out, const HostCall& call);
KARVO_API std::ostream& operator<<(std::ostream& out, const GameProcessCall& call);
KARVO_API std::ostream& operator<<(std::ostream& out, const FindPlayerPedCall& call);
KARVO_API std::ostream& operator<<(std::ostream& out, const TransformPointCall& call);

// The calls of one kind, in order.
template <typename Details>
std::vector<Details> CallsOf(const std::vector<HostCall>& calls) {
    std::vector<Details> found;
    for (const HostCall& call : calls) {
        if (const auto* details = std::get_if<Details>(&call.details)) {
            found.push_back(*details);
        }
    }
    return found;
}

// The shared records print as the game's calls, through operators beside their types.
KARVO_API std::ostream& Print(std::ostream& out, const CVector& vector);
KARVO_API std::ostream& Print(std::ostream& out, const CoronaCall& call);
KARVO_API std::ostream& Print(std::ostream& out, const ShadowCall& call);
KARVO_API std::ostream& Print(std::ostream& out, const LightCall& call);

}  // namespace karvo

inline std::ostream& operator<<(std::ostream& out, const CVector& vector) {
    return karvo::Print(out, vector);
}
inline std::ostream& operator<<(std::ostream& out, const CoronaCall& call) {
    return karvo::Print(out, call);
}
inline std::ostream& operator<<(std::ostream& out, const ShadowCall& call) {
    return karvo::Print(out, call);
}
inline std::ostream& operator<<(std::ostream& out, const LightCall& call) {
    return karvo::Print(out, call);
}
