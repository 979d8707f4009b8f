/*
 * Gathers per-frame timings into three bounded queues and works out averages from them on demand.
 * addFrameTime feeds one reading into two queues of separate lengths, seconds for the averages and
 * float milliseconds for the graph, while addPassTimes fills the third on its own. The averages
 * are recomputed from the queues on each call, so no running totals can drift or need resetting.
 */
#include "app/RecentFrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double millisecondsPerSecond = 1000.0;

// Drops from the front, where the oldest values lie, since new ones are pushed at the back.
template <typename T>
void keepLast(std::deque<T>& values, std::size_t count)
{
    while (values.size() > count)
        values.pop_front();
}

} // namespace

// Windows are at least 1, so a requested 0 still keeps the newest entry.
RecentFrameStats::RecentFrameStats(std::size_t frameWindow, std::size_t graphWindow)
    : frameWindow_(std::max<std::size_t>(frameWindow, 1)), graphWindow_(std::max<std::size_t>(graphWindow, 1))
{
}

void RecentFrameStats::addFrameTime(double seconds)
{
    // NaN and infinity must stay out: one such value would spoil each sum until it left the
    // window.
    if (!std::isfinite(seconds) || !(seconds > 0.0))
        return;
    frameSeconds_.push_back(seconds);
    keepLast(frameSeconds_, frameWindow_);
    graphMilliseconds_.push_back(static_cast<float>(millisecondsPerSecond * seconds));
    keepLast(graphMilliseconds_, graphWindow_);
}

void RecentFrameStats::addPassTimes(const PassTimes& frame)
{
    passTimes_.push_back(frame);
    keepLast(passTimes_, frameWindow_);
}

void RecentFrameStats::clear()
{
    frameSeconds_.clear();
    graphMilliseconds_.clear();
    passTimes_.clear();
}

double RecentFrameStats::framesPerSecond() const
{
    // Frames over total time, not a mean of rates: frames of 0.01 s and 0.03 s give 2 / 0.04 = 50,
    // where averaging 100 and 33.3 would give 66.7.
    const double total = std::accumulate(frameSeconds_.begin(), frameSeconds_.end(), 0.0);
    return total > 0.0 ? static_cast<double>(frameSeconds_.size()) / total : 0.0;
}

double RecentFrameStats::meanFrameMilliseconds() const
{
    if (frameSeconds_.empty())
        return 0.0;
    const double total = std::accumulate(frameSeconds_.begin(), frameSeconds_.end(), 0.0);
    return millisecondsPerSecond * total / static_cast<double>(frameSeconds_.size());
}

std::vector<PassAverage> RecentFrameStats::passAverages() const
{
    std::vector<PassAverage> averages;
    for (const PassTimes& frame : passTimes_) {
        // A pass not seen yet goes right after the pass that ran before it in
        // this frame, so a pass that runs only now and then keeps its place.
        std::size_t insertAt = 0;
        for (const auto& [name, milliseconds] : frame) {
            auto found = std::find_if(averages.begin(), averages.end(),
                                      [&name = name](const PassAverage& average) { return average.name == name; });
            // With frames {A, C} then {A, B, C}, A sets insertAt to 1, so B lands between A and C.
            if (found == averages.end())
                found = averages.insert(averages.begin() + static_cast<std::ptrdiff_t>(insertAt), {name, 0.0});
            found->milliseconds += milliseconds;
            insertAt = static_cast<std::size_t>(found - averages.begin()) + 1;
        }
    }
    // With no kept frames the list is empty too, so the division by zero frames is not reached.
    for (PassAverage& average : averages)
        average.milliseconds /= static_cast<double>(passTimes_.size());
    return averages;
}

double RecentFrameStats::gpuMillisecondsPerFrame() const
{
    double sum = 0.0;
    for (const PassAverage& average : passAverages())
        sum += average.milliseconds;
    return sum;
}

std::vector<float> RecentFrameStats::graphMilliseconds() const
{
    return {graphMilliseconds_.begin(), graphMilliseconds_.end()};
}

float RecentFrameStats::longestGraphMilliseconds() const
{
    if (graphMilliseconds_.empty())
        return 0.0f;
    return *std::max_element(graphMilliseconds_.begin(), graphMilliseconds_.end());
}
