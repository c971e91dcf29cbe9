// Which corona, shadow or light of its pickup each call of a frame is, found from the
// identifiers the game received and the order in which the glow makes its calls.
#pragma once

#include "default_world.h"

#include "karvo_calls.h"

#include <vector>

namespace karvo {
struct Object;
}

namespace sim {

enum class CallPart {
    kNone,  // serves no pickup (the game's update), or an identifier the glow never uses
    kOuter,
    kInner,
    kCentred,
    kPulse,  // money's and collectibles' corona and shadow
    kFaint0,
    kFaint1,
    kFaint2,
    kFaint3,
    kLight,  // the player look-up and the light after a lit outer corona
};

const char* PartName(CallPart part);
inline int FaintIndex(CallPart part) {
    return static_cast<int>(part) - static_cast<int>(CallPart::kFaint0);
}
inline bool IsFaint(CallPart part) {
    return part >= CallPart::kFaint0 && part <= CallPart::kFaint3;
}

// `pickups` is what CallAttribution gives for the calls; `objects` and `kinds` are the
// world's, in its order.
std::vector<CallPart> PartsOf(const std::vector<karvo::HostCall>& calls,
                              const std::vector<int>& pickups,
                              const std::vector<const karvo::Object*>& objects,
                              const std::vector<PickupKind>& kinds);

}  // namespace sim
