#pragma once
// The capture tool's profiler: GL_TIME_ELAPSED queries around GPU passes and
// a steady clock around CPU scopes, gathered per frame. Where the driver
// counts pipeline statistics, each GPU pass also counts its fragment shader
// invocations: how much shading work a pass asks for, without the noise of
// a clock. Results are read at the end of the frame, after the frame has
// been read back anyway.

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

    // Whether GPU passes also count their fragment shader invocations.
    bool countsFragments() const { return countsFragments_; }

private:
    using Clock = std::chrono::steady_clock;

    // Query names of one target, reused every frame (a name keeps the
    // target of its first use).
    struct QueryPool {
        QueryPool() = default;
        ~QueryPool();
        QueryPool(const QueryPool&) = delete;
        QueryPool& operator=(const QueryPool&) = delete;
        GLuint next();
        void release();  // every name free again for the next frame

        std::vector<GLuint> names;
        std::size_t used = 0;
    };
    struct GpuScope {
        std::string name;
        GLuint time = 0;
        GLuint fragments = 0;  // 0 where the driver cannot count them
    };

    bool countsFragments_ = driverCountsFragments();
    static bool driverCountsFragments();

    QueryPool timeQueries_;
    QueryPool fragmentQueries_;
    std::vector<GpuScope> frameQueries_; // this frame's scopes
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
