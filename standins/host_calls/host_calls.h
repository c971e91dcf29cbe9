// The corona, shadow and light calls to the host with every argument by name, a host
// function that packs its arguments into one, and the same call made again from one: the
// one copy of those parameter lists for the stand-in game's log, the test recorders and
// the benchmarks' host. kArgumentsOf gives each argument its one name, in call order (a
// position's value before its address, as the trace has always listed them).
#pragma once

#include "host/host_functions.h"
#include "host/host_types.h"

#include <tuple>

// Turns a long host call into a plain record and back again. A Capture function, instantiated with
// a Sink, has the host's signature; it packs its arguments into a record and passes that on, and
// CallWith unpacks a record into a real call. In between, records can be compared member by member
// or walked by the ForEach templates, which take names and member pointers from kArgumentsOf. A
// parameter therefore appears in the record, its kArgumentsOf list, its Capture function and its
// CallWith, and these must change together.
inline bool operator==(const CVector& a, const CVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// An aggregate that CaptureCorona fills by position, so the members must stay in the order of its
// braced list. Swapping two neighbours of the same type would still compile and mix up their
// values.
struct CoronaCall {
    unsigned long long id;
    CEntity* entity;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    unsigned char intensity;
    // Not owned: it is usable only while the caller's vector lives, whereas `position` stays valid
    // with the record.
    const CVector* positionAddress;  // where the reference pointed
    CVector position;                // the value behind it when the call came
    float size;
    float farClip;
    unsigned char coronaType;
    unsigned char flareType;
    unsigned char reflectionType;
    unsigned char checkObstacles;
    unsigned char drawStreak;
    float nearClip;
    bool fadeState;
    float pushTowardsCamera;
    bool onlyFromBelow;
    float fadeSpeed;
    bool longDistance;
    bool whiteCore;

    // Compares the address as well as the value, so equal vectors at different addresses make two
    // calls unequal. Floats compare exactly: a NaN differs even from itself, and -0 equals 0.
    bool operator==(const CoronaCall&) const = default;
};

// Filled by position in CaptureShadow, so the member order matters here too. `intensity` is a
// short, unlike the corona's, and the braced list would reject a narrowing conversion.
struct ShadowCall {
    unsigned long long id;
    unsigned char type;
    RwTexture* texture;
    // May be null, and is kept as it came, so a null pointer can still be told from a pointer to a
    // zero vector.
    CVector* positionAddress;
    CVector position;  // the value behind the pointer when the call came (zero when null)
    float frontX;
    float frontY;
    float sideX;
    float sideY;
    short intensity;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    float zDistance;
    float scale;
    float drawDistance;
    bool temporary;
    float upDistance;

    bool operator==(const ShadowCall&) const = default;
};

// Both vectors arrive by value, so there is no address to keep and equality depends on their
// contents alone. The colours are floats here, not bytes.
struct LightCall {
    unsigned char type;
    CVector position;
    CVector direction;
    float radius;
    float red;
    float green;
    float blue;
    unsigned char fogType;
    bool generateShadows;
    CEntity* attachedTo;

    bool operator==(const LightCall&) const = default;
};

// One argument of a call record: its name and its member.
template <typename Record, typename Value>
struct NamedMember {
    const char* name;
    // A pointer to member, so one constant list serves every record of the type through
    // call.*member.
    Value Record::*member;
};
// Spelled out for compilers that deduce no aggregate's arguments.
template <typename Record, typename Value>
NamedMember(const char*, Value Record::*) -> NamedMember<Record, Value>;

// The fallback is an empty list: for a record type without a specialization the ForEach templates
// compile and visit nothing.
template <typename Record>
inline constexpr auto kArgumentsOf = std::tuple{};

// The order here is the order of the visits, independent of the record's: `position` comes before
// `positionAddress`, the reverse of their declaration. A member left out is still compared by
// operator== but never visited.
template <>
inline constexpr auto kArgumentsOf<CoronaCall> = std::tuple{
    NamedMember{"id", &CoronaCall::id},
    NamedMember{"entity", &CoronaCall::entity},
    NamedMember{"red", &CoronaCall::red},
    NamedMember{"green", &CoronaCall::green},
    NamedMember{"blue", &CoronaCall::blue},
    NamedMember{"intensity", &CoronaCall::intensity},
    NamedMember{"position", &CoronaCall::position},
    NamedMember{"positionAddress", &CoronaCall::positionAddress},
    NamedMember{"size", &CoronaCall::size},
    NamedMember{"farClip", &CoronaCall::farClip},
    NamedMember{"coronaType", &CoronaCall::coronaType},
    NamedMember{"flareType", &CoronaCall::flareType},
    NamedMember{"reflectionType", &CoronaCall::reflectionType},
    NamedMember{"checkObstacles", &CoronaCall::checkObstacles},
    NamedMember{"drawStreak", &CoronaCall::drawStreak},
    NamedMember{"nearClip", &CoronaCall::nearClip},
    NamedMember{"fadeState", &CoronaCall::fadeState},
    NamedMember{"pushTowardsCamera", &CoronaCall::pushTowardsCamera},
    NamedMember{"onlyFromBelow", &CoronaCall::onlyFromBelow},
    NamedMember{"fadeSpeed", &CoronaCall::fadeSpeed},
    NamedMember{"longDistance", &CoronaCall::longDistance},
    NamedMember{"whiteCore", &CoronaCall::whiteCore},
};

// With a null pointer a visitor first gets the zero vector as `position` and then the null as
// `positionAddress`; only the second shows that there was no vector.
template <>
inline constexpr auto kArgumentsOf<ShadowCall> = std::tuple{
    NamedMember{"id", &ShadowCall::id},
    NamedMember{"type", &ShadowCall::type},
    NamedMember{"texture", &ShadowCall::texture},
    NamedMember{"position", &ShadowCall::position},
    NamedMember{"positionAddress", &ShadowCall::positionAddress},
    NamedMember{"frontX", &ShadowCall::frontX},
    NamedMember{"frontY", &ShadowCall::frontY},
    NamedMember{"sideX", &ShadowCall::sideX},
    NamedMember{"sideY", &ShadowCall::sideY},
    NamedMember{"intensity", &ShadowCall::intensity},
    NamedMember{"red", &ShadowCall::red},
    NamedMember{"green", &ShadowCall::green},
    NamedMember{"blue", &ShadowCall::blue},
    NamedMember{"zDistance", &ShadowCall::zDistance},
    NamedMember{"scale", &ShadowCall::scale},
    NamedMember{"drawDistance", &ShadowCall::drawDistance},
    NamedMember{"temporary", &ShadowCall::temporary},
    NamedMember{"upDistance", &ShadowCall::upDistance},
};

// The values range from bytes and floats to vectors and a pointer, so a visitor needs a generic or
// overloaded call operator.
template <>
inline constexpr auto kArgumentsOf<LightCall> = std::tuple{
    NamedMember{"type", &LightCall::type},
    NamedMember{"position", &LightCall::position},
    NamedMember{"direction", &LightCall::direction},
    NamedMember{"radius", &LightCall::radius},
    NamedMember{"red", &LightCall::red},
    NamedMember{"green", &LightCall::green},
    NamedMember{"blue", &LightCall::blue},
    NamedMember{"fogType", &LightCall::fogType},
    NamedMember{"generateShadows", &LightCall::generateShadows},
    NamedMember{"attachedTo", &LightCall::attachedTo},
};

// Calls visit(name, value) for each argument of `call`, in call order.
template <typename Record, typename Visit>
void ForEachArgument(const Record& call, Visit&& visit) {
    // The fold over the comma operator runs strictly left to right, which is what guarantees the
    // order. `visit` is called repeatedly, so it is not forwarded.
    std::apply([&](const auto&... argument) { (visit(argument.name, call.*argument.member), ...); },
               kArgumentsOf<Record>);
}

// Calls visit(name, actualValue, expectedValue) for each argument of the two calls.
template <typename Record, typename Visit>
void ForEachArgumentPair(const Record& actual, const Record& expected, Visit&& visit) {
    // Makes no comparison itself and does not stop at a difference; `visit` sees each pair and
    // decides what counts as equal.
    std::apply(
        [&](const auto&... argument) {
            (visit(argument.name, actual.*argument.member, expected.*argument.member), ...);
        },
        kArgumentsOf<Record>);
}

// Host functions for the globals: each packs its call and hands it to Sink.
template <void (*Sink)(const CoronaCall&)>
void CaptureCorona(unsigned long long id, CEntity* entity, unsigned char red, unsigned char green,
                   unsigned char blue, unsigned char intensity, const CVector& position, float size,
                   float farClip, unsigned char coronaType, unsigned char flareType,
                   unsigned char reflectionType, unsigned char checkObstacles,
                   unsigned char drawStreak, float nearClip, bool fadeState,
                   float pushTowardsCamera, bool onlyFromBelow, float fadeSpeed, bool longDistance,
                   bool whiteCore) {
    // `position` goes in twice, first as its address and then as a copy. The record is a temporary
    // that ends with this call, so a Sink that wants it later must copy it.
    Sink({id,
          entity,
          red,
          green,
          blue,
          intensity,
          &position,
          position,
          size,
          farClip,
          coronaType,
          flareType,
          reflectionType,
          checkObstacles,
          drawStreak,
          nearClip,
          fadeState,
          pushTowardsCamera,
          onlyFromBelow,
          fadeSpeed,
          longDistance,
          whiteCore});
}

// Sink is a template argument and not a parameter, so each instance is an ordinary function with
// the host's own parameter list and needs no state to find its receiver.
template <void (*Sink)(const ShadowCall&)>
void CaptureShadow(unsigned long long id, unsigned char type, RwTexture* texture, CVector* position,
                   float frontX, float frontY, float sideX, float sideY, short intensity,
                   unsigned char red, unsigned char green, unsigned char blue, float zDistance,
                   float scale, float drawDistance, bool temporary, float upDistance) {
    // Tests the pointer before reading through it; null gives (0, 0, 0) as the value while the
    // record still holds the null.
    const CVector positionValue = position != nullptr ? *position : CVector{0.0f, 0.0f, 0.0f};
    Sink({id, type, texture, position, positionValue, frontX, frontY, sideX, sideY, intensity, red,
          green, blue, zDistance, scale, drawDistance, temporary, upDistance});
}

template <void (*Sink)(const LightCall&)>
void CaptureLight(unsigned char type, CVector position, CVector direction, float radius, float red,
                  float green, float blue, unsigned char fogType, bool generateShadows,
                  CEntity* attachedTo) {
    // Copies both vectors into the record, but `attachedTo` stays a bare pointer whose entity the
    // record does not keep alive.
    Sink({type, position, direction, radius, red, green, blue, fogType, generateShadows,
          attachedTo});
}

// Makes the call again through `function`; the corona's position by its address.
inline void CallWith(RegisterCoronaFn* function, const CoronaCall& a) {
    // Reads through the stored address and not the copied `position`: the address must be non-null
    // and still valid, and a vector changed since the capture is passed with its new contents.
    function(a.id, a.entity, a.red, a.green, a.blue, a.intensity, *a.positionAddress, a.size,
             a.farClip, a.coronaType, a.flareType, a.reflectionType, a.checkObstacles, a.drawStreak,
             a.nearClip, a.fadeState, a.pushTowardsCamera, a.onlyFromBelow, a.fadeSpeed,
             a.longDistance, a.whiteCore);
}

// Passes the original pointer, null included, so the function sees what the first caller gave; the
// copied `position` plays no part.
inline void CallWith(StoreStaticShadowFn* function, const ShadowCall& a) {
    function(a.id, a.type, a.texture, a.positionAddress, a.frontX, a.frontY, a.sideX, a.sideY,
             a.intensity, a.red, a.green, a.blue, a.zDistance, a.scale, a.drawDistance, a.temporary,
             a.upDistance);
}

// The vectors come from the record itself, so the call can be repeated after the first caller's
// are gone.
inline void CallWith(AddLightFn* function, const LightCall& a) {
    function(a.type, a.position, a.direction, a.radius, a.red, a.green, a.blue, a.fogType,
             a.generateShadows, a.attachedTo);
}
