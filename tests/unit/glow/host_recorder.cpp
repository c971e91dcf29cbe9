/*
 * Takes the place of the host's services and notes what the glow pass asks of them. Install points
 * the host's function pointers at small functions that add a name to one shared event list, which
 * keeps the order across services, and store the arguments in a list for their kind of call. rand
 * is replaced at link time instead and can play back scripted draws. The SameCall and SameVector
 * functions then compare a recorded call with the expected one and name each field that differs.
 */
#include "host_recorder.h"

#include "host/host_globals.h"

#include <bit>
#include <cstdio>
#include <sstream>

// Global because the host's services are plain function pointers, with no argument that could
// carry a recorder.
HostRecorder g_host;

namespace {

std::string Text(float value) {
    char buffer[48];
    // Nine significant digits tell any two floats apart, and the hexadecimal form shows the exact
    // value when the decimals look alike.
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

// Compares bits, not values: 0.0 and -0.0 differ, while a NaN equals another with the same bits. A
// rounding difference in the last place therefore fails a test.
bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool Same(const CVector& a, const CVector& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
// For the remaining field types. Floats and vectors match the overloads above exactly, and those
// win over a template.
template <typename T>
bool Same(const T& a, const T& b) {
    return a == b;
}

// Collects the differing fields of one call.
class Diff {
public:
    // Adds to the text and carries on, so one failure lists all the differing fields. Empty text
    // means success.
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
    // The output vector is copied before the next line overwrites it, so a test can see what it
    // held on entry.
    g_host.transforms.push_back({&out, out, &transform, in});
    out = {transform.m_vPosn.x + in.x, transform.m_vPosn.y + in.y, transform.m_vPosn.z + in.z};
}

void RecordProcessGame() {
    g_host.events.emplace_back("ProcessGame");
}

}  // namespace

// Replaces the C library's generator for everything linked into this program.
extern "C" int rand() {
    // The event is logged whether or not a draw was scripted. Scripted draws are used up from the
    // front, and after that each call returns kUnscriptedDraw.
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

// Empties the lists and drops unused draws, so that none reach the next test. The player and the
// installed function pointers are left alone.
void HostRecorder::Clear() {
    coronas.clear();
    shadows.clear();
    lights.clear();
    transforms.clear();
    findPlayerArguments.clear();
    events.clear();
    scriptedDraws.clear();
}

namespace {

template <typename Record>
::testing::AssertionResult SameArguments(const Record& actual, const Record& expected) {
    Diff diff;
    // Visits the two records field by field, and the lambda passes each pair to the Diff overload
    // for its type.
    ForEachArgumentPair(actual, expected, [&](const char* name, const auto& a, const auto& e) {
        diff.Field(name, a, e);
    });
    return diff.Result();
}

}  // namespace

::testing::AssertionResult SameCall(const CoronaCall& actual, const CoronaCall& expected) {
    return SameArguments(actual, expected);
}

::testing::AssertionResult SameCall(const ShadowCall& actual, const ShadowCall& expected) {
    return SameArguments(actual, expected);
}

::testing::AssertionResult SameCall(const LightCall& actual, const LightCall& expected) {
    return SameArguments(actual, expected);
}

::testing::AssertionResult SameVector(const CVector& actual, const CVector& expected) {
    Diff diff;
    diff.Field("vector", actual, expected);
    return diff.Result();
}

// Lets GoogleTest print a corona in readable form when a check on it fails.
std::ostream& operator<<(std::ostream& out, const CoronaCall& call) {
    return out << "corona " << Text(call.id) << " rgb " << Text(call.red) << "," << Text(call.green)
               << "," << Text(call.blue) << " intensity " << Text(call.intensity) << " at "
               << Text(call.position);
}
