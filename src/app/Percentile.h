#pragma once
// Percentiles of a set of times, by linear interpolation between the two
// closest ranks (the method of numpy's default and spreadsheets'
// PERCENTILE.INC), so the 50th percentile is the usual median. GL-free.

#include <optional>
#include <vector>

// The value below which `percent` of the values lie: position
// (count - 1) * percent / 100 in the sorted values, read between its two
// neighbours. The order of the values does not matter; percent is held to
// 0..100 (0 gives the smallest value, 100 the largest). None for no values
// or a percent that is not a number.
std::optional<double> percentile(std::vector<double> values, double percent);
