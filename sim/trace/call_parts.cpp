/*
 * Works out which part of a pickup's glow each call belongs to, from a corona's offset to its
 * object's address and from the pickup's previous corona. PartsOf takes the result of
 * CallAttribution and walks the calls in order, remembering the last corona part for each pickup.
 * Shadows and point transforms read that memory but leave it unchanged. The calls must therefore
 * be those of one frame, in the order they were made.
 */
#include "call_parts.h"

#include "call_attribution.h"

#include <cstdint>
#include <map>
#include <variant>

namespace sim {
namespace {

constexpr unsigned long long kInnerOffset = 1;
constexpr unsigned long long kCentredOffset = 9;
constexpr unsigned long long kFaintOffset = 8;
constexpr int kFaintCount = 4;

// Relies on kFaint0 to kFaint3 being consecutive in the enum; index must be from 0 to 3.
CallPart Faint(int index) {
    return static_cast<CallPart>(static_cast<int>(CallPart::kFaint0) + index);
}

bool Pulses(PickupKind kind) {
    return kind == PickupKind::kMoney || kind == PickupKind::kCollectible;
}

// The centred test has to come before the faint range, which covers 8 to 11 and so includes 9.
// Offset 9 after faint 0 gives faint 1, after anything else the centred corona; offset 12 gives
// none.
CallPart CoronaPart(unsigned long long offset, PickupKind kind, CallPart previous) {
    if (offset == 0) {
        return Pulses(kind) ? CallPart::kPulse : CallPart::kOuter;
    }
    if (offset == kInnerOffset) {
        return CallPart::kInner;
    }
    // A + 9 is the centred corona, or the second faint one right after the first.
    if (offset == kCentredOffset && previous != CallPart::kFaint0) {
        return CallPart::kCentred;
    }
    if (offset >= kFaintOffset && offset < kFaintOffset + kFaintCount) {
        return Faint(static_cast<int>(offset - kFaintOffset));
    }
    return CallPart::kNone;
}

}  // namespace

const char* PartName(CallPart part) {
    switch (part) {
        case CallPart::kNone:
            return "none";
        case CallPart::kOuter:
            return "outer";
        case CallPart::kInner:
            return "inner";
        case CallPart::kCentred:
            return "centred";
        case CallPart::kPulse:
            return "pulse";
        case CallPart::kFaint0:
            return "faint 0";
        case CallPart::kFaint1:
            return "faint 1";
        case CallPart::kFaint2:
            return "faint 2";
        case CallPart::kFaint3:
            return "faint 3";
        case CallPart::kLight:
            return "light";
    }
    // Reached only by a value that is no enumerator.
    return "?";
}

std::vector<CallPart> PartsOf(const std::vector<karvo::HostCall>& calls,
                              const std::vector<int>& pickups,
                              const std::vector<const karvo::Object*>& objects,
                              const std::vector<PickupKind>& kinds) {
    // Calls that serve no pickup are skipped below and keep this kNone.
    std::vector<CallPart> parts(calls.size(), CallPart::kNone);
    std::map<int, CallPart> lastCorona;  // by pickup, within the frame
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const int pickup = pickups[i];
        if (pickup == kNoPickup) {
            continue;
        }
        const auto index = static_cast<std::size_t>(pickup);
        const auto base = reinterpret_cast<std::uintptr_t>(objects[index]);
        const CallPart previous = lastCorona.count(pickup) ? lastCorona[pickup] : CallPart::kNone;
        const karvo::CallDetails& details = calls[i].details;
        if (const auto* corona = std::get_if<karvo::RegisterCoronaCall>(&details)) {
            // The pickup was found from this same identifier, so the offset lies between 0 and 11.
            parts[i] = CoronaPart(corona->id - base, kinds[index], previous);
            lastCorona[pickup] = parts[i];
        } else if (std::holds_alternative<karvo::StoreStaticShadowCall>(details)) {
            // A shadow takes the part of the corona its pickup registered last, or kNone if there
            // was none yet.
            parts[i] = Pulses(kinds[index]) ? CallPart::kPulse : previous;
        } else if (std::holds_alternative<karvo::TransformPointCall>(details)) {
            // The point of the faint corona that follows it.
            parts[i] = IsFaint(previous) && FaintIndex(previous) + 1 < kFaintCount
                           ? Faint(FaintIndex(previous) + 1)
                           : CallPart::kFaint0;
        } else {
            // What remains is the light and the player look-up; a game update does not get here,
            // since attribution gives it no pickup.
            parts[i] = CallPart::kLight;
        }
    }
    return parts;
}

}  // namespace sim
