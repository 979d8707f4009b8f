#include "app/FrameTimeScale.h"

#include <cmath>

namespace {

// Tops the graph may take: the budgets of 60, 30, 15, 10, 5, 2 and 1 fps,
// round numbers a reader knows; longer frames round up to whole seconds.
constexpr float scaleTops[] = {frameBudgets::fps60, frameBudgets::fps30, 1000.0f / 15.0f, 100.0f, 200.0f,
                               500.0f, 1000.0f};
constexpr float millisecondsPerSecond = 1000.0f;
// Frame rates a viewer is judged by, marked wherever they fit.
constexpr float markedBudgets[] = {frameBudgets::fps60, frameBudgets::fps30};

float topFor(float longestMilliseconds)
{
    for (float top : scaleTops)
        if (longestMilliseconds <= top)
            return top;
    return millisecondsPerSecond * std::ceil(longestMilliseconds / millisecondsPerSecond);
}

} // namespace

FrameTimeScale frameTimeScale(float longestMilliseconds)
{
    FrameTimeScale scale;
    // A frame length that is no number draws against the lowest scale.
    scale.topMilliseconds = std::isfinite(longestMilliseconds) ? topFor(longestMilliseconds) : scaleTops[0];
    for (float budget : markedBudgets)
        if (budget < scale.topMilliseconds)
            scale.markedMilliseconds.push_back(budget);
    return scale;
}
