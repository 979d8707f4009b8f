#pragma once
// The vertical scale of the overlay's frame-time graph: its top is the
// first frame budget of a common rate at or above the longest frame, and the
// 60 and 30 fps budgets below the top are marked, so a line's height reads
// as a frame rate. GL-free.

#include <vector>

namespace frameBudgets {
constexpr float fps60 = 1000.0f / 60.0f;
constexpr float fps30 = 1000.0f / 30.0f;
} // namespace frameBudgets

struct FrameTimeScale {
    float topMilliseconds = frameBudgets::fps60;
    // Budgets marked as lines across the graph, each below the top.
    std::vector<float> markedMilliseconds;
};

// The scale for frames whose longest lasts the given milliseconds.
FrameTimeScale frameTimeScale(float longestMilliseconds);
