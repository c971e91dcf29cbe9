/*
 * Finds the pickup behind each host call by matching the identifier or address it carries to the
 * pickups' objects. The constructor sorts the object addresses once, and Attribute then looks up a
 * frame's calls by binary search. Calls that carry neither take over the result of the call before
 * them, so they must be passed in the order they were made.
 */
#include "call_attribution.h"

#include "karvo_records.h"

#include <algorithm>
#include <variant>

namespace sim {
namespace {

// Coronas and shadows are registered under the object's address plus at most this.
constexpr std::uintptr_t kLargestIdentifierOffset = 11;

}  // namespace

// Each address keeps its position in the input, because sorting loses that order and the position
// is the answer callers want. The objects are not read, only their addresses are compared, so they
// must not move while this is in use.
CallAttribution::CallAttribution(const std::vector<const karvo::Object*>& objects) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects_.emplace_back(reinterpret_cast<std::uintptr_t>(objects[i]), static_cast<int>(i));
    }
    std::sort(objects_.begin(), objects_.end());
}

std::vector<int> CallAttribution::Attribute(const std::vector<karvo::HostCall>& calls) const {
    std::vector<int> pickups;
    pickups.reserve(calls.size());
    // The player look-up and the light carry no object: they belong to the pickup whose
    // corona came just before them.
    int current = kNoPickup;
    for (const karvo::HostCall& call : calls) {
        const karvo::CallDetails& details = call.details;
        if (const auto* corona = std::get_if<karvo::RegisterCoronaCall>(&details)) {
            current = ByIdentifier(corona->id);
        } else if (const auto* shadow = std::get_if<karvo::StoreStaticShadowCall>(&details)) {
            current = ByIdentifier(shadow->id);
        } else if (const auto* transform = std::get_if<karvo::TransformPointCall>(&details)) {
            current = ByAddress(transform->transformAddress);
        } else if (std::holds_alternative<karvo::GameProcessCall>(details)) {
            current = kNoPickup;
        }
        pickups.push_back(current);
    }
    return pickups;
}

int CallAttribution::ByIdentifier(unsigned long long id) const {
    // The span is exclusive, hence the + 1: offsets 0 to 11 belong to the object and 12 does not.
    return Containing(static_cast<std::uintptr_t>(id), kLargestIdentifierOffset + 1);
}

int CallAttribution::ByAddress(const void* address) const {
    // The transform lies somewhere inside the object, so any address within its size counts.
    return Containing(reinterpret_cast<std::uintptr_t>(address), sizeof(karvo::Object));
}

int CallAttribution::Containing(std::uintptr_t value, std::uintptr_t span) const {
    // The probe's index is above every stored one, so an entry at exactly this value is passed too
    // and std::prev lands on it. With objects at 1000 and 2000 and a span of 12, value 1009 finds
    // the first object, while 1012 finds none.
    auto after = std::upper_bound(objects_.begin(), objects_.end(),
                                  std::pair{value, static_cast<int>(objects_.size())});
    // The list is empty or the value lies below every object; there is no entry to step back to.
    if (after == objects_.begin()) {
        return kNoPickup;
    }
    const auto& [address, index] = *std::prev(after);
    // The entry found is never above the value, so the unsigned subtraction cannot wrap.
    return value - address < span ? index : kNoPickup;
}

}  // namespace sim
