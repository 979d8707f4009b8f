/*
 * Turns show times into a flat list of frames to be played in order from time zero. Both schedules
 * use playTo for the stretch up to a wanted time, which adds unwritten frames. A range then
 * appends its own written frames, while stills mark the last frame of each stretch as written.
 */
#include "capture/FrameSchedule.h"

#include <cmath>

#include "camera/ShowSteps.h"

namespace {

// Appends frames of `step` from `current` up to `target`, the last one
// shortened to land on it; returns the new current time.
double playTo(std::vector<ScheduledFrame>& frames, double current, double target, double step)
{
    const StepRun run = stepsBetween(current, target, step);
    // Without a frame to add, the time stays as it was, and frames.back() below is never reached
    // on an empty list.
    if (run.wholeSteps == 0 && run.remainder == 0.0)
        return current;
    for (long i = 1; i <= run.wholeSteps; ++i) {
        ScheduledFrame frame;
        frame.step = step;
        // Multiplying instead of adding up keeps rounding errors from growing with the frame
        // count.
        frame.showTime = current + static_cast<double>(i) * step;
        frames.push_back(frame);
    }
    if (run.remainder > 0.0) {
        ScheduledFrame frame;
        frame.step = run.remainder;
        frame.showTime = target;
        frames.push_back(frame);
    } else {
        frames.back().showTime = target;
    }
    return target;
}

} // namespace

int framesInRange(double from, double to, double frameStep)
{
    // Written as negations so that NaN also gives no frames.
    if (!(to > from) || !(frameStep > 0.0))
        return 0;
    // In doubles 0.3 / 0.1 comes out just under 3; the tolerance keeps floor from losing that
    // third frame.
    return static_cast<int>(std::floor((to - from) / frameStep + showTimeTolerance));
}

std::vector<ScheduledFrame> rangeSchedule(double from, double to, double frameStep, double prerollStep)
{
    std::vector<ScheduledFrame> frames;
    playTo(frames, 0.0, from, prerollStep);
    const int count = framesInRange(from, to, frameStep);
    for (int i = 0; i < count; ++i) {
        ScheduledFrame frame;
        frame.step = frameStep;
        frame.showTime = from + static_cast<double>(i + 1) * frameStep;
        frame.outputIndex = i;
        frames.push_back(frame);
    }
    return frames;
}

std::vector<ScheduledFrame> stillSchedule(const std::vector<double>& showTimes, double prerollStep)
{
    std::vector<ScheduledFrame> frames;
    double current = 0.0;
    int written = 0;
    for (double target : showTimes) {
        if (target <= current + showTimeTolerance)
            continue; // already past: the list is ascending, so a repeat
        current = playTo(frames, current, target, prerollStep);
        // Times 1, 1, 2 give output indices 0 and 1, as the repeat takes no number.
        frames.back().outputIndex = written++;
    }
    return frames;
}
