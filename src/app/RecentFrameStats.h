#pragma once
// The figures the stats overlay shows: the frame rate and each pass's GPU
// time, averaged over the last frames so the numbers hold still long enough
// to read, and a longer run of single frame lengths for its graph. GL-free.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// One frame's GPU pass times in milliseconds, in the order the passes first
// ran; a pass that ran several times in the frame appears once, its times
// added.
using PassTimes = std::vector<std::pair<std::string, double>>;

struct PassAverage {
    std::string name;
    double milliseconds = 0.0; // per frame, frames it skipped counting as zero
};

class RecentFrameStats {
public:
    // Enough frames to steady the figures, few enough that they follow a
    // change of the shot within a second or two.
    static constexpr std::size_t defaultFrameWindow = 30;
    // Frames the graph shows, one pixel column each: two seconds at 60 fps,
    // long enough to tell a lone hitch from a slow stretch.
    static constexpr std::size_t defaultGraphWindow = 120;

    explicit RecentFrameStats(std::size_t frameWindow = defaultFrameWindow,
                              std::size_t graphWindow = defaultGraphWindow);

    // A frame's length on the wall clock; lengths that are not a positive
    // number of seconds are not counted.
    void addFrameTime(double seconds);
    void addPassTimes(const PassTimes& frame);
    void clear();

    // Frames per second over the kept frames; zero before the first.
    double framesPerSecond() const;
    double meanFrameMilliseconds() const;
    // Frames whose pass times are kept.
    std::size_t timedFrames() const { return passTimes_.size(); }
    // Each pass's mean time per kept frame, in the order the passes ran (a
    // pass that skips frames keeps its place after the pass before it).
    std::vector<PassAverage> passAverages() const;
    // The sum of the averages: the GPU's share of an average frame.
    double gpuMillisecondsPerFrame() const;
    // The last counted frame lengths, up to the graph's window, oldest
    // first, in milliseconds (the graph draws floats).
    std::vector<float> graphMilliseconds() const;
    // The longest of them; zero before the first frame.
    float longestGraphMilliseconds() const;

private:
    std::size_t frameWindow_;
    std::size_t graphWindow_;
    std::deque<double> frameSeconds_;
    std::deque<float> graphMilliseconds_;
    std::deque<PassTimes> passTimes_;
};
