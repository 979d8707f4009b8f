#pragma once
// Gathers per-frame pass times and prints them as two tables: for each pass
// the number of frames it ran in, its mean, median and largest time over
// those frames and its share of an average frame; then how its times spread
// (50th, 95th and 99th percentile and the largest). GL-free.

#include <map>
#include <string>
#include <vector>

#include "gl/FrameTimes.h"

struct PassTimingRow {
    std::string name;
    std::string clock;  // "GPU", "CPU" or "wall"
    int runs = 0;       // frames in which the pass ran
    double mean = 0.0;  // over those frames
    double median = 0.0; // also the 50th percentile
    double p95 = 0.0;    // percentiles as app/Percentile.h computes them
    double p99 = 0.0;
    double max = 0.0;
    double perFrame = 0.0; // total over all frames / all frames
};

class PassTimingTable {
public:
    void addFrame(const FrameTimes& frame);
    int frameCount() const { return frames_; }

    // GPU passes in frame order (then any other GPU names), their sum per
    // frame, the CPU scopes, and the wall-clock frame.
    std::vector<PassTimingRow> rows() const;
    // The printed table under a title line.
    std::string format(const std::string& title) const;
    // The same rows with the spread of their times, under a title line:
    // pass, clock, frames, then p50, p95, p99 and max in milliseconds.
    std::string formatPercentiles(const std::string& title) const;
    // One line: each counted pass's fragment shader invocations per pixel
    // of a frame of framePixels pixels, the mean over the frames it ran in;
    // empty when no pass was counted.
    std::string formatFragmentShading(double framePixels) const;

private:
    PassTimingRow summarise(const std::string& name, const std::string& clock,
                            const std::vector<double>& samples) const;

    int frames_ = 0;
    std::map<std::string, std::vector<double>> gpu_;
    std::map<std::string, std::vector<double>> cpu_;
    std::map<std::string, std::vector<double>> fragments_;
    std::vector<double> gpuSums_;
    std::vector<double> wall_;
};
