// The hook's cost over a run: the median to within 1 % and the largest value exactly,
// whatever the values' spread.
#include "cost_histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Checks sim::CostHistogram against an exact answer worked out from the same values. Each Spread
// becomes one parameterised case, which fills a fresh histogram, then sorts its own copy of the
// values and reads the expected median and maximum from that. A separate test reads both from a
// histogram that was given nothing.
struct Spread {
    const char* name;
    std::vector<double> values;  // microseconds
};

std::vector<double> Geometric(double first, double factor, int count) {
    std::vector<double> values;
    for (int index = 0; index < count; ++index) {
        values.push_back(first * std::pow(factor, index));
    }
    return values;
}

std::vector<double> Steps(double first, double step, int count) {
    std::vector<double> values;
    for (int index = 0; index < count; ++index) {
        values.push_back(first + step * index);
    }
    return values;
}

const Spread kSpreads[] = {
    {"One", {22.7}},
    {"Two", {3.0, 5.0}},
    {"EvenSteps", Steps(20.0, 0.01, 10001)},
    {"NineDecades", Geometric(0.01, 1.003, 7000)},
    {"SmallWithOneHuge", {21.0, 22.0, 23.0, 24.0, 2.5e6}},
    {"LargestPastTheBins", {1.0, 2.0, 3.0, 5.0e9, 7.0e9}},
    {"AllBelowTheClock", {0.0, 0.0, 0.0}},
};

void PrintTo(const Spread& spread, std::ostream* out) {
    *out << spread.name;
}

class CostHistogramTest : public ::testing::TestWithParam<Spread> {};

TEST_P(CostHistogramTest, MedianWithinOnePercentAndMaximumExact) {
    std::vector<double> values = GetParam().values;
    sim::CostHistogram histogram;
    // Added in a mixed order: the result must not depend on it.
    std::reverse(values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    for (double value : values) {
        histogram.Add(value);
    }
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values: {3, 5} gives index 1, so 5 is
    // expected, not the mean 4.
    const double median = values[values.size() / 2];

    EXPECT_EQ(histogram.Count(), values.size());
    // The tolerance follows the median: 0.7 for EvenSteps, whose median is 70, but zero for the
    // spread of zeros, which must therefore give exactly 0.
    EXPECT_NEAR(histogram.Median(), median, median * 0.01);
    EXPECT_EQ(histogram.Most(), values.back());
}

INSTANTIATE_TEST_SUITE_P(Spreads, CostHistogramTest, ::testing::ValuesIn(kSpreads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CostHistogram, EmptyGivesZero) {
    const sim::CostHistogram histogram;
    EXPECT_EQ(histogram.Median(), 0.0);
    EXPECT_EQ(histogram.Most(), 0.0);
}

}  // namespace
