/*
 * Computes an interpolated percentile from a sorted copy of the values.
 */
#include "app/Percentile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double wholeRange = 100.0;

} // namespace

std::optional<double> percentile(std::vector<double> values, double percent)
{
    if (values.empty() || std::isnan(percent))
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const double share = std::clamp(percent, 0.0, wholeRange) / wholeRange;
    // For 10, 20, 30, 40 at 50 percent the position is 1.5, halfway between 20 and 30, which gives
    // 25.
    const double position = share * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(position));
    // At 100 percent below is already the last index; the limit keeps above inside the array.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return values[below] + fraction * (values[above] - values[below]);
}
