#pragma once
// The viewer's --frame-log: a pass profiler installed for the whole run
// and each frame's stamp (its number from 0, its show time and its length
// on the wall clock, from one swap to the next), written as the frame log's
// rows once the frame's times arrive, a few frames later. Needs a current
// GL context from construction to destruction.

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

#include "app/FrameLog.h"
#include "gl/FrameProfiler.h"

class ViewerFrameLog {
public:
    // Installs the profiler; the first frame's wall time counts from here.
    explicit ViewerFrameLog(std::unique_ptr<std::ostream> file);
    // Waits for the frames still in flight, writes their rows and gives the
    // previous profiler back.
    ~ViewerFrameLog();
    ViewerFrameLog(const ViewerFrameLog&) = delete;
    ViewerFrameLog& operator=(const ViewerFrameLog&) = delete;

    // After the frame's passes, before the overlay draws: ends the
    // profiler's frame and returns the times that have arrived (the
    // overlay shows them too).
    std::vector<FrameTimes> endFrame();
    // After the swap: the frame's stamp, with the show time it showed.
    void stampFrame(double showTime);

private:
    using Clock = std::chrono::steady_clock;

    std::unique_ptr<std::ostream> file_;
    FrameLog log_;
    FrameProfiler profiler_;
    PassProfiler* profilerBefore_ = nullptr;
    long frames_ = 0;
    Clock::time_point lastSwap_;
};
