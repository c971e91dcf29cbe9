// --trace-filter: which calls the trace keeps, by the slot and model of the pickup a call
// serves and by the function called. Within a kind any term may match; every kind given
// must match.
#pragma once

#include "karvo_calls.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

class TraceFilter {
public:
    // Null and the offending term's error when a term is malformed.
    static std::pair<std::optional<TraceFilter>, std::string> Parse(
        const std::vector<std::string>& terms);

    bool Empty() const { return slots_.empty() && models_.empty() && functions_.empty(); }
    // slot -1: the call serves no pickup.
    bool Keeps(const karvo::HostCall& call, int slot, std::uint16_t model) const;

private:
    std::set<int> slots_;
    std::set<int> models_;
    std::set<std::string> functions_;  // the game's full names
};

}  // namespace sim
