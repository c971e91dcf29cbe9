// Which of the world's pickups each call of a frame serves, found from the identifiers and
// addresses the game received.
#pragma once

#include "karvo_calls.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace karvo {
struct Object;
}

namespace sim {

inline constexpr int kNoPickup = -1;

class CallAttribution {
public:
    explicit CallAttribution(const std::vector<const karvo::Object*>& objects);

    // One pickup index (into the world) per call, or kNoPickup.
    std::vector<int> Attribute(const std::vector<karvo::HostCall>& calls) const;

private:
    int ByIdentifier(unsigned long long id) const;
    int ByAddress(const void* address) const;
    int Containing(std::uintptr_t value, std::uintptr_t span) const;

    std::vector<std::pair<std::uintptr_t, int>> objects_;  // by address
};

}  // namespace sim
