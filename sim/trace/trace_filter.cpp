/*
 * Turns filter terms of the form kind:value into three sets, and tells for a call whether it
 * passes them. Parse stops at the first bad term and returns its error without a filter, so a
 * filter that comes back has taken in every term. Keeps checks only the sets that have entries;
 * with no terms at all it keeps every call.
 */
#include "trace_filter.h"

#include "plain_text.h"

#include <orvalis/host_records.h>

namespace sim {
namespace {

// The functions a trace holds, by the game's names.
constexpr const char* kFunctions[] = {"CGame::Process",
                                      "CCoronas::RegisterCorona",
                                      "CShadows::StoreStaticShadow",
                                      "CPointLights::AddLight",
                                      "FindPlayerPed",
                                      "TransformPoint"};

// A full name, or its part after the last "::".
std::optional<std::string> FunctionNamed(const std::string& name) {
    for (const std::string full : kFunctions) {
        const auto colons = full.rfind("::");
        // "AddLight" and "CPointLights::AddLight" both give the full name; case must match. The
        // npos test is needed for names without "::": npos + 2 wraps to 1, and "indPlayerPed"
        // would pass for FindPlayerPed.
        if (name == full || (colons != std::string::npos && name == full.substr(colons + 2))) {
            return full;
        }
    }
    return std::nullopt;
}

std::string FunctionList() {
    std::string list;
    for (const char* name : kFunctions) {
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return list;
}

}  // namespace

std::pair<std::optional<TraceFilter>, std::string> TraceFilter::Parse(
    const std::vector<std::string>& terms) {
    TraceFilter filter;
    for (const std::string& term : terms) {
        // Splitting at the first colon leaves later ones in the value, so function:CGame::Process
        // works. Without a colon the whole term is the kind and the value is empty, so a bare
        // "slot" gets the slot error.
        const auto colon = term.find(':');
        const std::string kind = term.substr(0, colon);
        const std::string value = colon == std::string::npos ? "" : term.substr(colon + 1);
        const std::string prefix = "--trace-filter " + term + ": ";
        if (kind == "slot") {
            const auto slot = WholeNumberUpTo(value, orvalis::host_offsets::kPickupCount - 1);
            if (!slot) {
                return {std::nullopt, prefix + "a slot is a whole number from 0 to " +
                                          std::to_string(orvalis::host_offsets::kPickupCount - 1)};
            }
            filter.slots_.insert(*slot);
        } else if (kind == "model") {
            // The limit is the largest value of the 16-bit model that Keeps receives.
            const auto model = WholeNumberUpTo(value, 65535);
            if (!model) {
                return {std::nullopt, prefix + "a model id is a whole number from 0 to 65535"};
            }
            filter.models_.insert(*model);
        } else if (kind == "function") {
            const auto function = FunctionNamed(value);
            if (!function) {
                return {std::nullopt, prefix + "the functions are " + FunctionList()};
            }
            // The full name is stored even if the short one was given, since Keeps compares it
            // with what karvo::FunctionName returns. Repeated terms collapse in the set.
            filter.functions_.insert(*function);
        } else {
            return {std::nullopt, prefix + "give slot:N, model:ID or function:NAME"};
        }
    }
    return {filter, ""};
}

bool TraceFilter::Keeps(const karvo::HostCall& call, int slot, std::uint16_t model) const {
    // Parse admits no negative slot, so -1 is never in the set: any slot term drops the calls that
    // serve no pickup.
    if (!slots_.empty() && slots_.count(slot) == 0) {
        return false;
    }
    // Without a pickup the model says nothing, so the slot is tested too; otherwise a model of 0
    // passed for such a call would match model:0.
    if (!models_.empty() && (slot < 0 || models_.count(model) == 0)) {
        return false;
    }
    // With slot:3 and function:AddLight, only the lights of slot 3 reach this point and pass.
    return functions_.empty() || functions_.count(karvo::FunctionName(call)) != 0;
}

}  // namespace sim
