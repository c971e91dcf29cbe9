#include "cost_histogram.h"

#include <algorithm>
#include <cmath>

namespace sim {

std::size_t CostHistogram::BinOf(double microseconds) {
    if (!(microseconds > kLeast)) {
        return 0;
    }
    const double steps = std::log(microseconds / kLeast) / std::log(kGrowth);
    return std::min(static_cast<std::size_t>(steps), kBinCount - 1);
}

// The geometric middle of [kLeast * g^bin, kLeast * g^(bin+1)): at most sqrt(1.02) - 1,
// under 1 %, from either bound.
double CostHistogram::MiddleOf(std::size_t bin) {
    return kLeast * std::pow(kGrowth, static_cast<double>(bin) + 0.5);
}

void CostHistogram::Add(double microseconds) {
    ++bins_[BinOf(microseconds)];
    least_ = count_ == 0 ? microseconds : std::min(least_, microseconds);
    most_ = count_ == 0 ? microseconds : std::max(most_, microseconds);
    ++count_;
}

double CostHistogram::Median() const {
    if (count_ == 0) {
        return 0.0;
    }
    const std::uint64_t rank = count_ / 2;  // from 0, as the middle of a sorted list
    std::uint64_t below = 0;
    std::size_t bin = 0;
    while (below + bins_[bin] <= rank) {
        below += bins_[bin];
        ++bin;
    }
    // The first and last bins also hold values outside their bounds; the exact extremes
    // keep the estimate among the values.
    return std::clamp(MiddleOf(bin), least_, most_);
}

}  // namespace sim
