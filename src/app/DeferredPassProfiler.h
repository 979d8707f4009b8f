#pragma once
// The viewer's pass timer: GL_TIME_ELAPSED queries around the GPU passes,
// read a few frames later once the GPU has finished them, so a frame never
// waits for the GPU to report (the capture tool's profiler waits, since it
// reads the frame back anyway). CPU scopes are not timed.

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "gl/Gl.h"
#include "gl/PassProfiler.h"
#include "app/RecentFrameStats.h"

class DeferredPassProfiler : public PassProfiler {
public:
    // Frames whose queries may be outstanding before the oldest is waited
    // for: the driver queues about two frames ahead.
    static constexpr std::size_t framesInFlight = 3;

    // Needs a current GL context.
    DeferredPassProfiler() = default;
    ~DeferredPassProfiler() override;
    DeferredPassProfiler(const DeferredPassProfiler&) = delete;
    DeferredPassProfiler& operator=(const DeferredPassProfiler&) = delete;

    void beginPass(const char* name, PassClock clock) override;
    void endPass(const char* name, PassClock clock) override;

    // Ends the frame's scopes; returns the times of the earlier frames whose
    // queries have finished, oldest first (this one's too if it is done).
    std::vector<PassTimes> endFrame();

    // Scopes refused because another GPU scope was open (timer queries of
    // one kind cannot nest).
    int nestedScopes() const { return nestedScopes_; }

private:
    using FrameQueries = std::vector<std::pair<const char*, GLuint>>;

    GLuint takeQuery();
    static bool finished(const FrameQueries& frame);
    PassTimes readAndRecycle(const FrameQueries& frame);

    std::vector<GLuint> spareQueries_;
    FrameQueries thisFrame_;
    std::deque<FrameQueries> endedFrames_;
    const char* openScope_ = nullptr;
    int nestedScopes_ = 0;
};
