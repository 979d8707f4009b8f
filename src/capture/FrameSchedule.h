#pragma once
// Which frames a capture runs, with which fixed time step, and which of them
// are written out. The show is always played from its start: frames before
// the wanted range (the pre-roll) are rendered like any other, only not
// written. GL-free.

#include <vector>

struct ScheduledFrame {
    double step = 0.0;     // seconds this frame advances the show
    double showTime = 0.0; // show time the frame shows, after its step
    int outputIndex = -1;  // position among the written frames; -1: not written
    bool written() const { return outputIndex >= 0; }
};

// Frames of frameStep whose show time lies in (from, to]: the last ends at
// or just before `to`.
int framesInRange(double from, double to, double frameStep);

// Plays up to `from` with prerollStep, then writes framesInRange frames of
// frameStep; frame i shows from + (i + 1) * frameStep.
std::vector<ScheduledFrame> rangeSchedule(double from, double to, double frameStep, double prerollStep);

// Plays with prerollStep and writes one frame at each of the ascending show
// times, landing on each exactly with a shorter last step where needed.
std::vector<ScheduledFrame> stillSchedule(const std::vector<double>& showTimes, double prerollStep);
