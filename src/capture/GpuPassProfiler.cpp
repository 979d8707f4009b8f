/*
 * Times named passes and gathers the results per frame. A GPU pass takes query names from the
 * pools when it begins and is listed in frameQueries_, whose results are fetched only in
 * collectFrame. CPU scopes live on a stack and add their time to the frame as they close.
 * collectFrame belongs after the last endPass of a frame, because it hands the query names back
 * for reuse.
 */
#include "capture/GpuPassProfiler.h"

#include <cstring>

namespace {

constexpr double nanosecondsPerMillisecond = 1.0e6;
// Pipeline statistics are core from GL 4.6 (version as epoxy counts it).
constexpr int pipelineStatisticsCoreVersion = 46;

// Compares the text, as equal names may sit at different addresses. Null matches nothing, so
// endPass ignores a GPU end while no GPU scope is open.
bool sameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

} // namespace

GpuPassProfiler::~GpuPassProfiler() = default;

GpuPassProfiler::QueryPool::~QueryPool()
{
    // Deleting queries needs the GL context, so the profiler must go before the context does.
    if (!names.empty())
        glDeleteQueries(static_cast<GLsizei>(names.size()), names.data());
}

GLuint GpuPassProfiler::QueryPool::next()
{
    // A new name is made only when all are in use, so the pool grows to the largest number one
    // frame has needed.
    if (used == names.size()) {
        GLuint query = 0;
        glGenQueries(1, &query);
        names.push_back(query);
    }
    return names[used++];
}

void GpuPassProfiler::QueryPool::release()
{
    used = 0;
}

bool GpuPassProfiler::driverCountsFragments()
{
    return epoxy_gl_version() >= pipelineStatisticsCoreVersion ||
           epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
}

void GpuPassProfiler::beginPass(const char* name, PassClock clock)
{
    if (clock == PassClock::cpu) {
        openCpuScopes_.push_back({name, Clock::now(), 0.0});
        return;
    }
    // The refused scope's work stays in the time of the outer scope, whose query keeps running.
    if (openGpuScope_ != nullptr) {
        ++nestedScopes_;
        return;
    }
    GpuScope scope{name, timeQueries_.next(), 0};
    glBeginQuery(GL_TIME_ELAPSED, scope.time);
    if (countsFragments_) {
        scope.fragments = fragmentQueries_.next();
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS, scope.fragments);
    }
    // Only the pointer is kept here, so the caller's string must live until endPass; the scope in
    // frameQueries_ has its own copy.
    openGpuScope_ = name;
    frameQueries_.push_back(std::move(scope));
}

void GpuPassProfiler::endPass(const char* name, PassClock clock)
{
    if (clock == PassClock::cpu) {
        // Scopes close innermost first; one opened before the profiler was
        // installed has no start and is not counted. A scope counts only
        // its own time: what nested scopes took is theirs.
        if (!openCpuScopes_.empty() && sameName(openCpuScopes_.back().name, name)) {
            const OpenCpuScope scope = openCpuScopes_.back();
            openCpuScopes_.pop_back();
            const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - scope.start).count();
            frame_.cpu[name] += elapsed - scope.nestedMilliseconds;
            // The full elapsed time goes to the parent: an outer scope of 10 ms around one of 4 ms
            // records 6 ms for itself.
            if (!openCpuScopes_.empty())
                openCpuScopes_.back().nestedMilliseconds += elapsed;
        }
        return;
    }
    if (!sameName(openGpuScope_, name))
        return; // the end of a refused nested scope
    glEndQuery(GL_TIME_ELAPSED);
    if (countsFragments_)
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS);
    openGpuScope_ = nullptr;
}

FrameTimes GpuPassProfiler::collectFrame()
{
    for (const GpuScope& scope : frameQueries_) {
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(scope.time, GL_QUERY_RESULT, &nanoseconds);
        // Passes that ran several times under one name in the frame are summed.
        frame_.gpu[scope.name] += static_cast<double>(nanoseconds) / nanosecondsPerMillisecond;
        if (scope.fragments != 0) {
            GLuint64 invocations = 0;
            glGetQueryObjectui64v(scope.fragments, GL_QUERY_RESULT, &invocations);
            frame_.fragments[scope.name] += static_cast<double>(invocations);
        }
    }
    FrameTimes finished = std::move(frame_);
    frame_ = FrameTimes{};
    frameQueries_.clear();
    // Only now may the names be reused, since beginning a query again discards its old result.
    timeQueries_.release();
    fragmentQueries_.release();
    return finished;
}
