#include "host_recorder.h"

#include "host/host_globals.h"

#include <bit>
#include <cstdio>
#include <sstream>

HostRecorder g_host;

namespace {

std::string Text(float value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.9g (%a)", static_cast<double>(value),
                  static_cast<double>(value));
    return buffer;
}
std::string Text(const CVector& v) {
    std::string text = "{";
    text.append(Text(v.x)).append(", ").append(Text(v.y)).append(", ").append(Text(v.z));
    return text.append("}");
}
std::string Text(const void* pointer) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", pointer);
    return buffer;
}
std::string Text(bool value) {
    return value ? "true" : "false";
}
std::string Text(unsigned char value) {
    return std::to_string(static_cast<int>(value));
}
std::string Text(short value) {
    return std::to_string(value);
}
std::string Text(unsigned long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx", value);
    return buffer;
}

bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool Same(const CVector& a, const CVector& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
template <typename T>
bool Same(const T& a, const T& b) {
    return a == b;
}

// Collects the differing fields of one call.
class Diff {
public:
    template <typename T>
    void Field(const char* name, const T& actual, const T& expected) {
        if (!Same(actual, expected)) {
            text_ << "\n  " << name << ": got " << Text(actual) << ", want " << Text(expected);
        }
    }
    ::testing::AssertionResult Result() const {
        if (text_.str().empty()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "fields differ:" << text_.str();
    }

private:
    std::ostringstream text_;
};

void RecordCorona(const CoronaCall& call) {
    g_host.events.emplace_back("RegisterCorona");
    g_host.coronas.push_back(call);
}

void RecordShadow(const ShadowCall& call) {
    g_host.events.emplace_back("StoreStaticShadow");
    g_host.shadows.push_back(call);
}

void RecordLight(const LightCall& call) {
    g_host.events.emplace_back("AddLight");
    g_host.lights.push_back(call);
}

CPed* RecordFindPlayerPed(int playerId) {
    g_host.events.emplace_back("FindPlayerPed");
    g_host.findPlayerArguments.push_back(playerId);
    return g_host.player;
}

// Moves the point by the transform's position, as a plain stand-in for the host's own.
void RecordTransformPoint(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in) {
    g_host.events.emplace_back("TransformPoint");
    g_host.transforms.push_back({&out, out, &transform, in});
    out = {transform.m_vPosn.x + in.x, transform.m_vPosn.y + in.y, transform.m_vPosn.z + in.z};
}

void RecordProcessGame() {
    g_host.events.emplace_back("ProcessGame");
}

}  // namespace

// Replaces the C library's generator for everything linked into this program.
extern "C" int rand() {
    g_host.events.emplace_back("rand");
    if (g_host.scriptedDraws.empty()) {
        return kUnscriptedDraw;
    }
    const int draw = g_host.scriptedDraws.front();
    g_host.scriptedDraws.pop_front();
    return draw;
}

void HostRecorder::Install() {
    RegisterCorona = &CaptureCorona<&RecordCorona>;
    StoreStaticShadow = &CaptureShadow<&RecordShadow>;
    AddLight = &CaptureLight<&RecordLight>;
    FindPlayerPed = &RecordFindPlayerPed;
    TransformPoint = &RecordTransformPoint;
    ProcessGame = &RecordProcessGame;
}

void HostRecorder::Clear() {
    coronas.clear();
    shadows.clear();
    lights.clear();
    transforms.clear();
    findPlayerArguments.clear();
    events.clear();
    scriptedDraws.clear();
}

::testing::AssertionResult SameCall(const CoronaCall& a, const CoronaCall& e) {
    Diff diff;
    diff.Field("1 id", a.id, e.id);
    diff.Field("2 entity", static_cast<const void*>(a.entity), static_cast<const void*>(e.entity));
    diff.Field("3 red", a.red, e.red);
    diff.Field("4 green", a.green, e.green);
    diff.Field("5 blue", a.blue, e.blue);
    diff.Field("6 intensity", a.intensity, e.intensity);
    diff.Field("7 position address", static_cast<const void*>(a.positionAddress),
               static_cast<const void*>(e.positionAddress));
    diff.Field("7 position", a.position, e.position);
    diff.Field("8 size", a.size, e.size);
    diff.Field("9 far clip", a.farClip, e.farClip);
    diff.Field("10 corona type", a.coronaType, e.coronaType);
    diff.Field("11 flare type", a.flareType, e.flareType);
    diff.Field("12 reflection type", a.reflectionType, e.reflectionType);
    diff.Field("13 check obstacles", a.checkObstacles, e.checkObstacles);
    diff.Field("14 draw streak", a.drawStreak, e.drawStreak);
    diff.Field("15 near clip", a.nearClip, e.nearClip);
    diff.Field("16 fade state", a.fadeState, e.fadeState);
    diff.Field("17 push towards camera", a.pushTowardsCamera, e.pushTowardsCamera);
    diff.Field("18 only from below", a.onlyFromBelow, e.onlyFromBelow);
    diff.Field("19 fade speed", a.fadeSpeed, e.fadeSpeed);
    diff.Field("20 long distance", a.longDistance, e.longDistance);
    diff.Field("21 white core", a.whiteCore, e.whiteCore);
    return diff.Result();
}

::testing::AssertionResult SameCall(const ShadowCall& a, const ShadowCall& e) {
    Diff diff;
    diff.Field("1 id", a.id, e.id);
    diff.Field("2 type", a.type, e.type);
    diff.Field("3 texture", static_cast<const void*>(a.texture),
               static_cast<const void*>(e.texture));
    diff.Field("4 position", static_cast<const void*>(a.position),
               static_cast<const void*>(e.position));
    diff.Field("5", a.frontX, e.frontX);
    diff.Field("6", a.frontY, e.frontY);
    diff.Field("7", a.sideX, e.sideX);
    diff.Field("8", a.sideY, e.sideY);
    diff.Field("9 intensity", a.intensity, e.intensity);
    diff.Field("10 red", a.red, e.red);
    diff.Field("11 green", a.green, e.green);
    diff.Field("12 blue", a.blue, e.blue);
    diff.Field("13 z distance", a.zDistance, e.zDistance);
    diff.Field("14 scale", a.scale, e.scale);
    diff.Field("15 draw distance", a.drawDistance, e.drawDistance);
    diff.Field("16 temporary", a.temporary, e.temporary);
    diff.Field("17 up distance", a.upDistance, e.upDistance);
    return diff.Result();
}

::testing::AssertionResult SameCall(const LightCall& a, const LightCall& e) {
    Diff diff;
    diff.Field("1 type", a.type, e.type);
    diff.Field("2 position", a.position, e.position);
    diff.Field("3 direction", a.direction, e.direction);
    diff.Field("4 radius", a.radius, e.radius);
    diff.Field("5 red", a.red, e.red);
    diff.Field("6 green", a.green, e.green);
    diff.Field("7 blue", a.blue, e.blue);
    diff.Field("8 fog type", a.fogType, e.fogType);
    diff.Field("9 generate shadows", a.generateShadows, e.generateShadows);
    diff.Field("10 attached to", static_cast<const void*>(a.attachedTo),
               static_cast<const void*>(e.attachedTo));
    return diff.Result();
}

::testing::AssertionResult SameVector(const CVector& actual, const CVector& expected) {
    Diff diff;
    diff.Field("vector", actual, expected);
    return diff.Result();
}

std::ostream& operator<<(std::ostream& out, const CoronaCall& call) {
    return out << "corona " << Text(call.id) << " rgb " << Text(call.red) << "," << Text(call.green)
               << "," << Text(call.blue) << " intensity " << Text(call.intensity) << " at "
               << Text(call.position);
}
