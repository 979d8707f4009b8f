/*
 * Collects pass times frame by frame under pass names and turns them into rows and text on demand.
 * Adding a frame only appends samples; each report recomputes its figures from the full lists, so
 * it can be made at any point between frames. The two time tables print the same rows with
 * different columns, while the fragment counts stay apart from the times and have a line of their
 * own.
 */
#include "capture/PassTimingTable.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "app/Percentile.h"
#include "gl/PassProfiler.h"

namespace {

const char* const gpuSumName = "all passes";
const char* const wallName = "frame";

// The spread a reader checks for stutter: the typical frame, the slow one
// in twenty and the slow one in a hundred.
constexpr double medianPercent = 50.0;
constexpr double slowPercent = 95.0;
constexpr double slowestPercent = 99.0;

// Known names first in the given order, then the rest alphabetically.
template <std::size_t N>
std::vector<std::string> orderedNames(const std::map<std::string, std::vector<double>>& samples,
                                      const char* const (&order)[N])
{
    std::vector<std::string> names;
    for (const char* name : order)
        if (samples.count(name) != 0)
            names.emplace_back(name);
    // The map iterates in sorted order, which gives the alphabetical tail. With order c, a and
    // samples for a, b and c the result is c, a, b.
    for (const auto& entry : samples)
        if (std::find(names.begin(), names.end(), entry.first) == names.end())
            names.push_back(entry.first);
    return names;
}

} // namespace

void PassTimingTable::addFrame(const FrameTimes& frame)
{
    // Counts the frame even when a pass is absent from it, since this is the divisor of every
    // row's time per frame.
    ++frames_;
    double sum = 0.0;
    for (const auto& [name, milliseconds] : frame.gpu) {
        gpu_[name].push_back(milliseconds);
        sum += milliseconds;
    }
    for (const auto& [name, milliseconds] : frame.cpu)
        cpu_[name].push_back(milliseconds);
    for (const auto& [name, invocations] : frame.fragments)
        fragments_[name].push_back(invocations);
    // One entry per frame, 0 when no GPU pass was timed, so the sum row's run count equals the
    // frame count.
    gpuSums_.push_back(sum);
    wall_.push_back(frame.wall);
}

PassTimingRow PassTimingTable::summarise(const std::string& name, const std::string& clock,
                                         const std::vector<double>& samples) const
{
    PassTimingRow row;
    row.name = name;
    row.clock = clock;
    row.runs = static_cast<int>(samples.size());
    // Without samples the row keeps its zeros: the mean would divide by zero and max_element would
    // return an end iterator.
    if (samples.empty())
        return row;
    const double total = std::accumulate(samples.begin(), samples.end(), 0.0);
    row.mean = total / static_cast<double>(samples.size());
    row.median = percentile(samples, medianPercent).value_or(0.0);
    row.p95 = percentile(samples, slowPercent).value_or(0.0);
    row.p99 = percentile(samples, slowestPercent).value_or(0.0);
    row.max = *std::max_element(samples.begin(), samples.end());
    // Spreads the total over all frames, not just those the pass ran in: 2 ms in 10 of 40 frames
    // gives a mean of 2 but 0.5 per frame. These shares add up across the GPU passes; the means
    // need not.
    row.perFrame = frames_ > 0 ? total / static_cast<double>(frames_) : 0.0;
    return row;
}

std::vector<PassTimingRow> PassTimingTable::rows() const
{
    std::vector<PassTimingRow> result;
    // Each name comes from the map's own keys, so at() finds it.
    for (const std::string& name : orderedNames(gpu_, passNames::gpuFrameOrder))
        result.push_back(summarise(name, "GPU", gpu_.at(name)));
    if (frames_ > 0)
        result.push_back(summarise(gpuSumName, "GPU", gpuSums_));
    for (const std::string& name : orderedNames(cpu_, passNames::cpuFrameOrder))
        result.push_back(summarise(name, "CPU", cpu_.at(name)));
    if (frames_ > 0)
        result.push_back(summarise(wallName, "wall", wall_));
    return result;
}

std::string PassTimingTable::format(const std::string& title) const
{
    std::string text = title + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "%-12s %-5s %7s %9s %9s %9s %10s\n", "pass", "clock", "frames", "mean ms",
                  "median ms", "max ms", "ms/frame");
    text += line;
    for (const PassTimingRow& row : rows()) {
        // The widths match those of the header line above; change both together to keep the
        // columns aligned.
        std::snprintf(line, sizeof line, "%-12s %-5s %7d %9.3f %9.3f %9.3f %10.3f\n", row.name.c_str(),
                      row.clock.c_str(), row.runs, row.mean, row.median, row.max, row.perFrame);
        text += line;
    }
    return text;
}

std::string PassTimingTable::formatPercentiles(const std::string& title) const
{
    std::string text = title + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "%-12s %-5s %7s %9s %9s %9s %9s\n", "pass", "clock", "frames", "p50 ms",
                  "p95 ms", "p99 ms", "max ms");
    text += line;
    for (const PassTimingRow& row : rows()) {
        std::snprintf(line, sizeof line, "%-12s %-5s %7d %9.3f %9.3f %9.3f %9.3f\n", row.name.c_str(),
                      row.clock.c_str(), row.runs, row.median, row.p95, row.p99, row.max);
        text += line;
    }
    return text;
}

std::string PassTimingTable::formatFragmentShading(double framePixels) const
{
    if (fragments_.empty() || framePixels <= 0.0)
        return "";
    std::string text = "Fragment shader invocations per pixel, as the driver counts them:";
    char entry[96];
    for (const std::string& name : orderedNames(fragments_, passNames::gpuFrameOrder)) {
        const std::vector<double>& counts = fragments_.at(name);
        // A stored list has at least one entry, because addFrame creates it by pushing. A mean of
        // 4147200 invocations on 1920 x 1080 = 2073600 pixels prints as 2.00.
        const double mean = std::accumulate(counts.begin(), counts.end(), 0.0) / static_cast<double>(counts.size());
        std::snprintf(entry, sizeof entry, " %s %.2f", name.c_str(), mean / framePixels);
        text += entry;
    }
    return text + "\n";
}
