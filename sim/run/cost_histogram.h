// The hook's cost over a run of any length in a fixed amount of memory: counts in bins
// whose bounds grow by 2 %, so that a bin's middle is within 1 % of every value in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sim {

class CostHistogram {
public:
    void Add(double microseconds);

    std::uint64_t Count() const { return count_; }
    // The middle value (the upper one of an even count), within 1 %; 0 for none.
    double Median() const;
    // The largest value, exactly; 0 for none.
    double Most() const { return most_; }

private:
    // 1 ns to over 1000 s in steps of 2 %.
    static constexpr double kLeast = 0.001;
    static constexpr double kGrowth = 1.02;
    static constexpr std::size_t kBinCount = 1400;

    static std::size_t BinOf(double microseconds);
    static double MiddleOf(std::size_t bin);

    std::array<std::uint64_t, kBinCount> bins_{};
    std::uint64_t count_ = 0;
    double least_ = 0.0;
    double most_ = 0.0;
};

}  // namespace sim
