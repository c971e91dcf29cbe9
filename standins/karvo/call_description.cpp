// Names and arguments of the recorded calls, for printing and tracing.
#include "karvo_calls.h"

#include <cstdio>
#include <sstream>

namespace karvo {
namespace {

using Args = std::vector<NamedArgument>;

ArgumentValue Unsigned(std::uint64_t value) {
    return value;
}
ArgumentValue Signed(std::int64_t value) {
    return value;
}
ArgumentValue Address(const void* value) {
    return value;
}

Args ArgumentsOf(const GameProcessCall&) {
    return {};
}

Args ArgumentsOf(const RegisterCoronaCall& c) {
    return {{"id", Unsigned(c.id)},
            {"entity", Address(c.entity)},
            {"red", Unsigned(c.red)},
            {"green", Unsigned(c.green)},
            {"blue", Unsigned(c.blue)},
            {"intensity", Unsigned(c.intensity)},
            {"position", c.position},
            {"positionAddress", Address(c.positionAddress)},
            {"size", c.size},
            {"farClip", c.farClip},
            {"coronaType", Unsigned(c.coronaType)},
            {"flareType", Unsigned(c.flareType)},
            {"reflectionType", Unsigned(c.reflectionType)},
            {"checkObstacles", Unsigned(c.checkObstacles)},
            {"drawStreak", Unsigned(c.drawStreak)},
            {"nearClip", c.nearClip},
            {"fadeState", c.fadeState},
            {"pushTowardsCamera", c.pushTowardsCamera},
            {"onlyFromBelow", c.onlyFromBelow},
            {"fadeSpeed", c.fadeSpeed},
            {"longDistance", c.longDistance},
            {"whiteCore", c.whiteCore}};
}

Args ArgumentsOf(const StoreStaticShadowCall& c) {
    return {{"id", Unsigned(c.id)},
            {"type", Unsigned(c.type)},
            {"texture", Address(c.texture)},
            {"position", c.position},
            {"positionAddress", Address(c.positionAddress)},
            {"frontX", c.frontX},
            {"frontY", c.frontY},
            {"sideX", c.sideX},
            {"sideY", c.sideY},
            {"intensity", Signed(c.intensity)},
            {"red", Unsigned(c.red)},
            {"green", Unsigned(c.green)},
            {"blue", Unsigned(c.blue)},
            {"zDistance", c.zDistance},
            {"scale", c.scale},
            {"drawDistance", c.drawDistance},
            {"temporary", c.temporary},
            {"upDistance", c.upDistance}};
}

Args ArgumentsOf(const AddLightCall& c) {
    return {{"type", Unsigned(c.type)},
            {"position", c.position},
            {"direction", c.direction},
            {"radius", c.radius},
            {"red", c.red},
            {"green", c.green},
            {"blue", c.blue},
            {"fogType", Unsigned(c.fogType)},
            {"generateShadows", c.generateShadows},
            {"attachedTo", Address(c.attachedTo)}};
}

Args ArgumentsOf(const FindPlayerPedCall& c) {
    return {{"playerId", Signed(c.playerId)}, {"result", Address(c.result)}};
}

Args ArgumentsOf(const TransformPointCall& c) {
    return {{"in", c.in},           {"position", c.position},
            {"heading", c.heading}, {"transformAddress", Address(c.transformAddress)},
            {"out", c.out},         {"outAddress", Address(c.outAddress)}};
}

const char* NameOf(const GameProcessCall&) {
    return "CGame::Process";
}
const char* NameOf(const RegisterCoronaCall&) {
    return "CCoronas::RegisterCorona";
}
const char* NameOf(const StoreStaticShadowCall&) {
    return "CShadows::StoreStaticShadow";
}
const char* NameOf(const AddLightCall&) {
    return "CPointLights::AddLight";
}
const char* NameOf(const FindPlayerPedCall&) {
    return "FindPlayerPed";
}
const char* NameOf(const TransformPointCall&) {
    return "TransformPoint";
}

// Nine significant digits tell every float apart.
void PrintFloat(std::ostream& out, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    out << text;
}

struct ValuePrinter {
    std::ostream& out;
    void operator()(std::uint64_t value) const { out << value; }
    void operator()(std::int64_t value) const { out << value; }
    void operator()(float value) const { PrintFloat(out, value); }
    void operator()(bool value) const { out << (value ? "true" : "false"); }
    void operator()(const void* value) const { out << value; }
    void operator()(const Vec3& value) const { out << value; }
};

void PrintCall(std::ostream& out, const char* name, const Args& arguments) {
    out << name << '(';
    const char* separator = "";
    for (const NamedArgument& argument : arguments) {
        out << separator << argument.name << '=';
        std::visit(ValuePrinter{out}, argument.value);
        separator = ", ";
    }
    out << ')';
}

template <typename Details>
std::ostream& PrintDetails(std::ostream& out, const Details& details) {
    PrintCall(out, NameOf(details), ArgumentsOf(details));
    return out;
}

}  // namespace

const char* FunctionName(const HostCall& call) {
    return std::visit([](const auto& details) { return NameOf(details); }, call.details);
}

std::vector<NamedArgument> Arguments(const HostCall& call) {
    return std::visit([](const auto& details) { return ArgumentsOf(details); }, call.details);
}

std::string Describe(const HostCall& call) {
    std::ostringstream text;
    text << call;
    return text.str();
}

std::ostream& operator<<(std::ostream& out, const HostCall& call) {
    out << "[frame " << call.frame << ", clock " << call.clock << "] ";
    PrintCall(out, FunctionName(call), Arguments(call));
    return out;
}

std::ostream& operator<<(std::ostream& out, const Vec3& vector) {
    out << '(';
    PrintFloat(out, vector.x);
    out << ", ";
    PrintFloat(out, vector.y);
    out << ", ";
    PrintFloat(out, vector.z);
    return out << ')';
}

std::ostream& operator<<(std::ostream& out, const GameProcessCall& call) {
    return PrintDetails(out, call);
}
std::ostream& operator<<(std::ostream& out, const RegisterCoronaCall& call) {
    return PrintDetails(out, call);
}
std::ostream& operator<<(std::ostream& out, const StoreStaticShadowCall& call) {
    return PrintDetails(out, call);
}
std::ostream& operator<<(std::ostream& out, const AddLightCall& call) {
    return PrintDetails(out, call);
}
std::ostream& operator<<(std::ostream& out, const FindPlayerPedCall& call) {
    return PrintDetails(out, call);
}
std::ostream& operator<<(std::ostream& out, const TransformPointCall& call) {
    return PrintDetails(out, call);
}

}  // namespace karvo
