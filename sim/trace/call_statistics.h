// Host calls per frame, by kind of call and by kind of pickup, over a whole run.
#pragma once

#include "default_world.h"

#include "karvo_calls.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

enum class CallKind { kCorona, kShadow, kLight, kTransform, kPlayerLookup, kGameUpdate };
inline constexpr int kCallKindCount = 6;

const char* CallKindName(CallKind kind);
CallKind KindOf(const karvo::HostCall& call);

struct CountRange {
    std::uint64_t total = 0;
    std::uint64_t least = 0;
    std::uint64_t most = 0;
};

class CallStatistics {
public:
    // Row kPickupKindCount holds the calls that serve no pickup of the world.
    static constexpr int kRowCount = kPickupKindCount + 1;
    static constexpr int kUnattributedRow = kPickupKindCount;

    // The kind of each of the world's pickups, in its order.
    explicit CallStatistics(std::vector<PickupKind> kinds);

    // `pickups` gives, for each call, the world's pickup it serves or kNoPickup.
    void AddFrame(const std::vector<karvo::HostCall>& calls, const std::vector<int>& pickups);

    int Frames() const { return frames_; }
    std::uint64_t TotalCalls() const { return totalCalls_; }
    const CountRange& Range(int row, CallKind kind) const;
    // Range over the sum of all rows.
    const CountRange& AllRows(CallKind kind) const;
    double Mean(const CountRange& range) const;

private:
    using Counts = std::array<std::array<std::uint64_t, kCallKindCount>, kRowCount + 1>;

    std::vector<PickupKind> kinds_;
    int frames_ = 0;
    std::uint64_t totalCalls_ = 0;
    std::array<std::array<CountRange, kCallKindCount>, kRowCount + 1> ranges_{};
};

}  // namespace sim
