// Every call the stand-in game receives, kept in order with all its arguments by name.
#pragma once

#include "karvo_api.h"

#include "host/host_types.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace karvo {

// A vector as the game received it, comparable with ==.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const Vec3&) const = default;
};

struct GameProcessCall {
    bool operator==(const GameProcessCall&) const = default;
};

struct RegisterCoronaCall {
    unsigned long long id;
    const CEntity* entity;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t intensity;
    Vec3 position;                   // the value behind the reference when the call came
    const CVector* positionAddress;  // where the reference pointed
    float size;
    float farClip;
    std::uint8_t coronaType;
    std::uint8_t flareType;
    std::uint8_t reflectionType;
    std::uint8_t checkObstacles;
    std::uint8_t drawStreak;
    float nearClip;
    bool fadeState;
    float pushTowardsCamera;
    bool onlyFromBelow;
    float fadeSpeed;
    bool longDistance;
    bool whiteCore;

    bool operator==(const RegisterCoronaCall&) const = default;
};

struct StoreStaticShadowCall {
    unsigned long long id;
    std::uint8_t type;
    const RwTexture* texture;
    Vec3 position;  // the value behind the pointer (zero when it is null)
    const CVector* positionAddress;
    float frontX;
    float frontY;
    float sideX;
    float sideY;
    short intensity;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    float zDistance;
    float scale;
    float drawDistance;
    bool temporary;
    float upDistance;

    bool operator==(const StoreStaticShadowCall&) const = default;
};

struct AddLightCall {
    std::uint8_t type;
    Vec3 position;
    Vec3 direction;
    float radius;
    float red;
    float green;
    float blue;
    std::uint8_t fogType;
    bool generateShadows;
    const CEntity* attachedTo;

    bool operator==(const AddLightCall&) const = default;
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
KARVO_API std::ostream& operator<<(std::ostream& out, const Vec3& vector);
KARVO_API std::ostream& operator<<(std::ostream& out, const GameProcessCall& call);
KARVO_API std::ostream& operator<<(std::ostream& out, const RegisterCoronaCall& call);
KARVO_API std::ostream& operator<<(std::ostream& out, const StoreStaticShadowCall& call);
KARVO_API std::ostream& operator<<(std::ostream& out, const AddLightCall& call);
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

}  // namespace karvo
