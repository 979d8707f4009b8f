#include "platform/LoadingPhases.h"

#include <algorithm>
#include <cstdio>

namespace {

// Each phase's share of a cold start on a software rasteriser (measured with
// the driver's shader cache off); they only size the bar's stretches.
constexpr std::array<float, loadingPhaseCount> expectedShare{
    0.10f,  // opening the window
    0.30f,  // building programs
    0.05f,  // reading the model
    0.15f,  // uploading the model
    0.40f,  // first draws
};

constexpr std::array<const char*, loadingPhaseCount> phaseNames{
    "opening the window", "building programs", "reading and decoding the model", "uploading the model",
    "first draw of every program",
};

std::size_t indexOf(LoadingPhase phase)
{
    return static_cast<std::size_t>(phase);
}

} // namespace

const char* loadingPhaseName(LoadingPhase phase)
{
    return phaseNames[indexOf(phase)];
}

float loadingBarFill(LoadingPhase phase, float phaseDone)
{
    float total = 0.0f;
    float before = 0.0f;
    for (std::size_t i = 0; i < loadingPhaseCount; ++i) {
        total += expectedShare[i];
        if (i < indexOf(phase))
            before += expectedShare[i];
    }
    const float within = std::clamp(phaseDone, 0.0f, 1.0f) * expectedShare[indexOf(phase)];
    return (before + within) / total;
}

std::string loadingLine(LoadingPhase phase, double seconds)
{
    char line[128];
    std::snprintf(line, sizeof line, "Loading: %s ... %.1f s", loadingPhaseName(phase), seconds);
    return line;
}

LoadingLog::LoadingLog(Clock clock, double origin, Writer write)
    : clock_(std::move(clock)), phaseStart_(origin), write_(std::move(write))
{
}

void LoadingLog::endCurrent(double now)
{
    if (!current_)
        return;
    const double seconds = std::max(0.0, now - phaseStart_);
    seconds_[indexOf(*current_)] = seconds;
    if (write_)
        write_(loadingLine(*current_, seconds));
    current_.reset();
}

void LoadingLog::beginPhase(LoadingPhase phase)
{
    const double now = clock_();
    endCurrent(now);
    // The first phase runs from the origin.
    if (started_)
        phaseStart_ = now;
    started_ = true;
    current_ = phase;
}

void LoadingLog::finishLoading()
{
    endCurrent(clock_());
}
