#pragma once
// Gathers frame times and yields the frame rate about once per second.

#include <optional>

class FrameRateCounter {
public:
    // Counts one frame of the given length; once the gathered time exceeds
    // one second, returns frames / seconds and starts over.
    std::optional<double> addFrame(float frameSeconds);

private:
    double gatheredSeconds = 0.0;
    int frames = 0;
};
