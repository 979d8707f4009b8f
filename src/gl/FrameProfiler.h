#pragma once
// The pass profiler of the viewer's overlay and of the capture report:
// GL_TIME_ELAPSED queries around GPU passes (and, where the driver counts
// pipeline statistics and it is asked for, their fragment shader
// invocations), a steady clock around CPU scopes, gathered per frame.
// Results are read when the GPU has finished a frame: the viewer asks
// without waiting, a few frames later; the capture tool, which reads each
// frame back anyway, waits for the frame it just drew.

#include <cstddef>
#include <chrono>
#include <deque>
#include <vector>

#include "gl/FrameTimes.h"
#include "gl/Gl.h"
#include "gl/PassProfiler.h"

class FrameProfiler : public PassProfiler {
public:
    // Frames whose queries may be outstanding before the oldest is waited
    // for: drivers queue about two frames ahead.
    static constexpr std::size_t framesInFlight = 3;

    // Needs a current GL context. Fragments are counted only where asked
    // and the driver can: a second query per pass.
    explicit FrameProfiler(bool countFragments = false);
    ~FrameProfiler() override;
    FrameProfiler(const FrameProfiler&) = delete;
    FrameProfiler& operator=(const FrameProfiler&) = delete;

    void beginPass(const char* name, PassClock clock) override;
    void endPass(const char* name, PassClock clock) override;

    // Ends the frame's scopes; returns the times of the earlier frames whose
    // queries have finished, oldest first (this one's too if it is done).
    // Waits only for the oldest when more than framesInFlight are queued.
    std::vector<FrameTimes> endFrame();
    // Ends the frame and waits for its queries; frames still queued before
    // it are read and dropped.
    FrameTimes endFrameAndWait();

    // Scopes refused because another GPU scope was open (timer queries of
    // one kind cannot nest).
    int nestedScopes() const { return nestedScopes_; }
    // Whether GPU passes also count their fragment shader invocations.
    bool countsFragments() const { return countsFragments_; }
    static bool driverCountsFragments();

private:
    using Clock = std::chrono::steady_clock;
    struct GpuScope {
        const char* name = nullptr;
        GLuint time = 0;
        GLuint fragments = 0; // 0 when not counted
    };
    struct PendingFrame {
        std::vector<GpuScope> scopes;
        FrameTimes times; // the CPU side, known at once
    };
    struct OpenCpuScope {
        const char* name;
        Clock::time_point start;
        double nestedMilliseconds; // spent in scopes opened inside this one
    };

    void closeFrame();
    static bool finished(const PendingFrame& frame);
    FrameTimes readAndRecycle(PendingFrame& frame);
    static GLuint take(std::vector<GLuint>& spare);

    bool countsFragments_ = false;
    std::vector<GLuint> spareTimeQueries_;
    std::vector<GLuint> spareFragmentQueries_; // a query name keeps its first target
    PendingFrame thisFrame_;
    std::deque<PendingFrame> endedFrames_;
    const char* openGpuScope_ = nullptr;
    std::vector<OpenCpuScope> openCpuScopes_;
    int nestedScopes_ = 0;
    std::size_t frameEnds_ = 0; // endFrame and endFrameAndWait calls so far
};
