#pragma once
// The capture tool's profiler: GL_TIME_ELAPSED queries around GPU passes and
// a steady clock around CPU scopes, gathered per frame. Results are read at
// the end of the frame, after the frame has been read back anyway.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "gl/Gl.h"
#include "gl/PassProfiler.h"
#include "capture/PassTimingTable.h"

class GpuPassProfiler : public PassProfiler {
public:
    // Needs a current GL context.
    GpuPassProfiler() = default;
    ~GpuPassProfiler() override;
    GpuPassProfiler(const GpuPassProfiler&) = delete;
    GpuPassProfiler& operator=(const GpuPassProfiler&) = delete;

    void beginPass(const char* name, PassClock clock) override;
    void endPass(const char* name, PassClock clock) override;

    // Waits for this frame's queries and returns its times; the next scope
    // starts a new frame.
    FrameTimes collectFrame();

    // Scopes refused because another GPU scope was open (timer queries of
    // one kind cannot nest).
    int nestedScopes() const { return nestedScopes_; }

private:
    using Clock = std::chrono::steady_clock;

    GLuint nextQuery();

    std::vector<GLuint> queries_;                         // reused every frame
    std::size_t queriesUsed_ = 0;
    std::vector<std::pair<std::string, GLuint>> frameQueries_; // this frame's scopes
    const char* openGpuScope_ = nullptr;
    struct OpenCpuScope {
        const char* name;
        Clock::time_point start;
        double nestedMilliseconds;  // spent in scopes opened inside this one
    };
    std::vector<OpenCpuScope> openCpuScopes_;
    FrameTimes frame_;
    int nestedScopes_ = 0;
};
