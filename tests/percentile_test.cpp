/*
 * Checks percentile, which takes a list of values and a percent and returns an optional double. A
 * table of small lists pins interpolation, sorting and the holding of out-of-range percents; a
 * hundred-value list tells interpolation from nearest rank, and the last test covers input that
 * has no answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "app/Percentile.h"

namespace {

// Values interpolated between ranks come out of a subtraction and a
// product: equal to a few units in the last place.
constexpr double tolerance = 1e-12;

TEST(Percentile, InterpolatesLinearlyBetweenTheClosestRanks)
{
    // Expected values follow position = percent / 100 * (count - 1) in the sorted list, counted
    // from 0. For {2, 2, 2, 7} at 95 that is 2.85, so 2 + 0.85 * (7 - 2) = 6.25.
    const struct {
        const char* what;
        std::vector<double> values;
        double percent;
        double expected;
    } cases[] = {
        {"one value is every percentile", {5.0}, 0.0, 5.0},
        {"one value is every percentile", {5.0}, 50.0, 5.0},
        {"one value is every percentile", {5.0}, 99.0, 5.0},
        {"odd count: the median is the middle value", {1, 2, 3, 4, 5}, 50.0, 3.0},
        {"odd count: 95th at position 3.8", {1, 2, 3, 4, 5}, 95.0, 4.8},
        {"even count: the median is halfway between the middle two", {1, 2, 3, 4}, 50.0, 2.5},
        {"even count: 95th at position 2.85", {1, 2, 3, 4}, 95.0, 3.85},
        {"even count: 99th at position 2.97", {1, 2, 3, 4}, 99.0, 3.97},
        {"ties: the median between two equal values", {2, 2, 2, 7}, 50.0, 2.0},
        {"ties: 95th between the last tie and the outlier", {2, 2, 2, 7}, 95.0, 6.25},
        {"all equal", {4, 4, 4}, 99.0, 4.0},
        {"unsorted input is sorted first", {10, 1, 3, 2}, 50.0, 2.5},
        {"unsorted input: 99th reaches towards the largest", {10, 1, 3, 2}, 99.0, 9.79},
        {"0th is the smallest", {3, 9, 1}, 0.0, 1.0},
        {"100th is the largest", {3, 9, 1}, 100.0, 9.0},
        {"below 0 is held to the smallest", {3, 9, 1}, -5.0, 1.0},
        {"above 100 is held to the largest", {3, 9, 1}, 150.0, 9.0},
    };
    for (const auto& test : cases) {
        const std::optional<double> result = percentile(test.values, test.percent);
        // Ends the test before an empty optional is dereferenced below.
        ASSERT_TRUE(result.has_value()) << test.what;
        EXPECT_NEAR(*result, test.expected, tolerance) << test.what << ", percent " << test.percent;
    }
}

TEST(Percentile, AHundredFramesReadBetweenRanksNotAtThem)
{
    // 1..100 ms: nearest rank would give 95 and 99; interpolation sits just
    // above them.
    std::vector<double> milliseconds;
    // Pushed in descending order, so the results also depend on sorting.
    for (int frame = 100; frame >= 1; --frame)
        milliseconds.push_back(frame);
    EXPECT_NEAR(*percentile(milliseconds, 50.0), 50.5, tolerance);
    // Position 0.95 * 99 = 94.05 lies between 95 and 96, giving 95.05.
    EXPECT_NEAR(*percentile(milliseconds, 95.0), 95.05, tolerance);
    EXPECT_NEAR(*percentile(milliseconds, 99.0), 99.01, tolerance);
}

TEST(Percentile, NoValuesOrNoPercentGiveNone)
{
    EXPECT_FALSE(percentile({}, 50.0).has_value());
    // NaN fails every ordered comparison, so clamping to 0..100 need not catch it.
    EXPECT_FALSE(percentile({1.0, 2.0}, std::nan("")).has_value());
}

} // namespace
