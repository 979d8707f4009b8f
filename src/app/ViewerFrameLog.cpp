#include "app/ViewerFrameLog.h"

#include <utility>

#include "gl/Gl.h"

ViewerFrameLog::ViewerFrameLog(std::unique_ptr<std::ostream> file)
    : file_(std::move(file)), log_(*file_), profilerBefore_(passProfiler), lastSwap_(Clock::now())
{
    passProfiler = &profiler_;
}

ViewerFrameLog::~ViewerFrameLog()
{
    passProfiler = profilerBefore_;
    // Every frame ended so far is then finished, and the frame this closes
    // is empty and has no stamp: it writes no row.
    glFinish();
    log_.addTimes(profiler_.endFrame());
    file_->flush();
}

std::vector<FrameTimes> ViewerFrameLog::endFrame()
{
    std::vector<FrameTimes> arrived = profiler_.endFrame();
    log_.addTimes(arrived);
    return arrived;
}

void ViewerFrameLog::stampFrame(double showTime)
{
    const Clock::time_point now = Clock::now();
    const double wallMilliseconds = std::chrono::duration<double, std::milli>(now - lastSwap_).count();
    lastSwap_ = now;
    log_.addStamp({frames_++, showTime, wallMilliseconds});
}
