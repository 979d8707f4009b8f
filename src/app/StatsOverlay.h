#pragma once
// The viewer's stats overlay (F3): the frame rate, the show time, a graph of
// the last frames' lengths and each pass's GPU time averaged over the last
// frames, in the window's top left corner, drawn with Dear ImGui over the
// finished frame. While it is hidden
// it makes no GL call and no pass is timed, so the frame is exactly the
// frame without it.

#include <memory>
#include <vector>

#include "app/RecentFrameStats.h"
#include "gl/FrameTimes.h"

struct GLFWwindow;
struct ImGuiContext;
class FrameProfiler;
class PassProfiler;

// What the overlay says about the show besides the timings.
struct ShowClockReading {
    double showTime = 0.0;
    bool paused = false;
};

class StatsOverlay {
public:
    // Prepares text drawing for the window, whose context is current; draws
    // nothing until shown. Takes none of the window's input callbacks.
    // In a run whose passes are timed throughout (the frame log), the
    // overlay installs no profiler of its own: it shows the times it is
    // handed.
    explicit StatsOverlay(GLFWwindow* window, bool runTimed = false);
    // Needs the window's context still current.
    ~StatsOverlay();
    StatsOverlay(const StatsOverlay&) = delete;
    StatsOverlay& operator=(const StatsOverlay&) = delete;

    // Shows the overlay and times the passes from the next frame on, or
    // hides it and stops timing. Prints a line saying which.
    void toggle();
    bool shown() const { return shown_; }

    // Once per frame, after the frame and the brightness overlay are drawn:
    // counts the frame, gathers the pass times that have arrived and draws
    // the figures into the bound framebuffer. Restores the GL state it
    // changes (program, vertex array, buffers, texture, blend, depth, cull,
    // scissor, viewport). Does nothing while hidden.
    void finishFrame(float frameSeconds, const ShowClockReading& clock);
    // The same in a run timed throughout, with the pass times that arrived
    // this frame.
    void finishFrame(float frameSeconds, const ShowClockReading& clock, const std::vector<FrameTimes>& arrived);

    const RecentFrameStats& stats() const { return stats_; }

private:
    void draw(const ShowClockReading& clock);

    ImGuiContext* context_ = nullptr;
    bool runTimed_ = false;
    bool shown_ = false;
    std::unique_ptr<FrameProfiler> profiler_; // installed while shown, unless the run is timed
    PassProfiler* profilerBefore_ = nullptr;         // given back on hiding
    RecentFrameStats stats_;
};
