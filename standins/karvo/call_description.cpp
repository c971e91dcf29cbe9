// Names and arguments of the recorded calls, for printing and tracing.
#include "karvo_calls.h"

#include <cstdio>
#include <sstream>
#include <type_traits>

namespace karvo {
namespace {

using Args = std::vector<NamedArgument>;

// The parameter type picks the variant alternative: an unsigned char handed straight to
// ArgumentValue would fit both 64-bit integers and be ambiguous, so it is widened here first.
ArgumentValue Unsigned(std::uint64_t value) {
    return value;
}
ArgumentValue Signed(std::int64_t value) {
    return value;
}
// Drops the pointer's type and keeps the address alone, so printing an argument never reads the
// object behind it.
ArgumentValue Address(const void* value) {
    return value;
}

// CallDetails needs an overload of ArgumentsOf and of NameOf for each of its alternatives, or the
// visits in Arguments and FunctionName do not compile.
Args ArgumentsOf(const GameProcessCall&) {
    return {};
}

// Unsigned and signed integers, floats, truth values, addresses and vectors, as recorded.
template <typename Value>
ArgumentValue ValueOf(const Value& value) {
    // These types must be caught before the signedness test. std::is_signed_v is true for float,
    // so 0.5 would be cut to 0 as an integer, and false for bool, so true would print as 1.
    if constexpr (std::is_same_v<Value, bool> || std::is_same_v<Value, float> ||
                  std::is_same_v<Value, Vec3>) {
        return value;
    } else if constexpr (std::is_pointer_v<Value>) {
        return Address(value);
    } else if constexpr (std::is_signed_v<Value>) {
        // Keeps the sign while widening: a short of -1 stays -1, where Unsigned would make it
        // 18446744073709551615.
        return Signed(value);
    } else {
        // Small unsigned types become numbers here, so an unsigned char of 65 prints as 65 and not
        // as the letter A.
        return Unsigned(value);
    }
}

template <typename Record>
Args NamedArgumentsOf(const Record& call) {
    Args arguments;
    ForEachArgument(call, [&](const char* name, const auto& value) {
        // Only the name's pointer is stored, so the text must outlive the returned list. The list
        // keeps the order in which ForEachArgument visits the arguments.
        arguments.push_back({name, ValueOf(value)});
    });
    return arguments;
}

Args ArgumentsOf(const RegisterCoronaCall& c) {
    return NamedArgumentsOf(c);
}

Args ArgumentsOf(const StoreStaticShadowCall& c) {
    return NamedArgumentsOf(c);
}

Args ArgumentsOf(const AddLightCall& c) {
    return NamedArgumentsOf(c);
}

Args ArgumentsOf(const FindPlayerPedCall& c) {
    return {{"playerId", Signed(c.playerId)}, {"result", Address(c.result)}};
}

// Written out by hand, so a field added to TransformPointCall shows up in traces only once it is
// listed here too.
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
    // Room for the longest result: a sign, nine digits, a point and an exponent, as in
    // -1.17549435e-38, take 15 characters and the terminator.
    char text[32];
    // Formatting apart from the stream keeps its precision setting out of the result: 0.1f gives
    // 0.100000001 whatever the caller has set.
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
    void operator()(const Vec3& value) const { Print(out, value); }
};

void PrintCall(std::ostream& out, const char* name, const Args& arguments) {
    out << name << '(';
    // Empty before the first argument and a comma from then on, so a call without arguments prints
    // as CGame::Process() and no list ends in a comma.
    const char* separator = "";
    for (const NamedArgument& argument : arguments) {
        out << separator << argument.name << '=';
        std::visit(ValuePrinter{out}, argument.value);
        separator = ", ";
    }
    out << ')';
}

// Prints a bare record without frame and clock, which only a HostCall carries.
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
    // Goes through the operator below, so the text starts with the frame and clock, as in [frame
    // 1, clock 0] CGame::Process().
    text << call;
    return text.str();
}

std::ostream& operator<<(std::ostream& out, const HostCall& call) {
    out << "[frame " << call.frame << ", clock " << call.clock << "] ";
    PrintCall(out, FunctionName(call), Arguments(call));
    return out;
}

std::ostream& operator<<(std::ostream& out, const GameProcessCall& call) {
    return PrintDetails(out, call);
}
std::ostream& operator<<(std::ostream& out, const FindPlayerPedCall& call) {
    return PrintDetails(out, call);
}
std::ostream& operator<<(std::ostream& out, const TransformPointCall& call) {
    return PrintDetails(out, call);
}

std::ostream& Print(std::ostream& out, const CVector& vector) {
    out << '(';
    PrintFloat(out, vector.x);
    out << ", ";
    PrintFloat(out, vector.y);
    out << ", ";
    PrintFloat(out, vector.z);
    return out << ')';
}
std::ostream& Print(std::ostream& out, const CoronaCall& call) {
    return PrintDetails(out, call);
}
std::ostream& Print(std::ostream& out, const ShadowCall& call) {
    return PrintDetails(out, call);
}
std::ostream& Print(std::ostream& out, const LightCall& call) {
    return PrintDetails(out, call);
}

}  // namespace karvo
