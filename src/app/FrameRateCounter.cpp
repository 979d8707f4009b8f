/*
 * Averages the frame rate over stretches of just over a second.
 */
#include "app/FrameRateCounter.h"

namespace {
constexpr double reportInterval = 1.0;
}

std::optional<double> FrameRateCounter::addFrame(float frameSeconds)
{
    gatheredSeconds += static_cast<double>(frameSeconds);
    ++frames;
    // Past this test the divisor exceeds one, so the division never meets zero.
    if (!(gatheredSeconds > reportInterval))
        return std::nullopt;
    const double rate = frames / gatheredSeconds;
    gatheredSeconds = 0.0;
    frames = 0;
    return rate;
}
