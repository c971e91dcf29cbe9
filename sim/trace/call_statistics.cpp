/*
 * Counts host calls frame by frame in a table of pickup kinds against call kinds, and keeps the
 * least, the most and the total of each cell over the run. AddFrame is to be called once for every
 * frame, even one without calls, because the number of frames divides the means and an idle frame
 * lowers the least. Range, AllRows and Mean read the table afterwards.
 */
#include "call_statistics.h"

#include "call_attribution.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace sim {
namespace {

// std::visit needs a result for every alternative of the variant, so a new call type needs an
// overload here and a CallKind of its own or a shared one.
struct KindOfDetails {
    CallKind operator()(const karvo::RegisterCoronaCall&) const { return CallKind::kCorona; }
    CallKind operator()(const karvo::StoreStaticShadowCall&) const { return CallKind::kShadow; }
    CallKind operator()(const karvo::AddLightCall&) const { return CallKind::kLight; }
    CallKind operator()(const karvo::TransformPointCall&) const { return CallKind::kTransform; }
    CallKind operator()(const karvo::FindPlayerPedCall&) const { return CallKind::kPlayerLookup; }
    CallKind operator()(const karvo::GameProcessCall&) const { return CallKind::kGameUpdate; }
};

}  // namespace

const char* CallKindName(CallKind kind) {
    switch (kind) {
        case CallKind::kCorona:
            return "coronas";
        case CallKind::kShadow:
            return "shadows";
        case CallKind::kLight:
            return "lights";
        case CallKind::kTransform:
            return "point transforms";
        case CallKind::kPlayerLookup:
            return "player look-ups";
        case CallKind::kGameUpdate:
            return "game updates";
    }
    return "?";
}

CallKind KindOf(const karvo::HostCall& call) {
    return std::visit(KindOfDetails{}, call.details);
}

// The order matters: AddFrame uses a pickup's index in the world to look up its kind here.
CallStatistics::CallStatistics(std::vector<PickupKind> kinds) : kinds_(std::move(kinds)) {}

void CallStatistics::AddFrame(const std::vector<karvo::HostCall>& calls,
                              const std::vector<int>& pickups) {
    Counts counts{};
    constexpr int kAllRows = kRowCount;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const int pickup = pickups[i];
        // A pickup kind's value is its row number, and the row just after the kinds takes the
        // calls without a pickup.
        const int row = pickup == kNoPickup
                            ? kUnattributedRow
                            : static_cast<int>(kinds_[static_cast<std::size_t>(pickup)]);
        const auto kind = static_cast<std::size_t>(KindOf(calls[i]));
        ++counts[static_cast<std::size_t>(row)][kind];
        // The sum is counted on its own because extremes do not add up. If one row has 2 calls
        // then 0, and another 0 then 2, the sum is 2 in both frames, though the rows' highest
        // counts add to 4.
        ++counts[kAllRows][kind];
    }
    // Visits every cell, also those without a call in this frame, so that a 0 can become the
    // least.
    for (std::size_t row = 0; row < counts.size(); ++row) {
        for (std::size_t kind = 0; kind < kCallKindCount; ++kind) {
            CountRange& range = ranges_[row][kind];
            const std::uint64_t count = counts[row][kind];
            // The first frame sets the least outright, as the initial 0 would otherwise win every
            // comparison. Counts of 3, 5 and 4 end as least 3, most 5 and total 12, a mean of 4.
            range.least = frames_ == 0 ? count : std::min(range.least, count);
            range.most = std::max(range.most, count);
            range.total += count;
        }
    }
    // Raised only after the loop, which tests for the first frame.
    ++frames_;
    totalCalls_ += calls.size();
}

const CountRange& CallStatistics::Range(int row, CallKind kind) const {
    // The row is not checked; it may run from 0 to kRowCount, where the last holds the sums.
    return ranges_[static_cast<std::size_t>(row)][static_cast<std::size_t>(kind)];
}

const CountRange& CallStatistics::AllRows(CallKind kind) const {
    return Range(kRowCount, kind);
}

double CallStatistics::Mean(const CountRange& range) const {
    // Without frames the mean is 0 instead of a division by zero. The range must come from this
    // object, whose frame count is used.
    return frames_ == 0 ? 0.0 : static_cast<double>(range.total) / static_cast<double>(frames_);
}

}  // namespace sim
