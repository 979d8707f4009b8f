#pragma once
// How a stretch of the show is cut into steps: whole steps of a given
// length, then the remainder when it is more than the rounding of a sum of
// steps. The capture tool plays its frames this way and a jump in the viewer
// replays the same steps, so both land on the same frame. GL-free.

// The show's standard frame: a capture at its default rate.
constexpr int showFramesPerSecond = 30;
constexpr double showFrameStep = 1.0 / showFramesPerSecond;

// Times closer than this count as equal: far below one frame at any rate,
// far above the rounding of sums of steps.
constexpr double showTimeTolerance = 1e-6;

struct StepRun {
    long wholeSteps = 0;
    double remainder = 0.0; // 0 when the whole steps land on the end
};

// The steps from `from` to `to` (none when `to` is not later).
StepRun stepsBetween(double from, double to, double step);
