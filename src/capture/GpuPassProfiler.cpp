#include "capture/GpuPassProfiler.h"

#include <cstring>

namespace {

constexpr double nanosecondsPerMillisecond = 1.0e6;

bool sameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

} // namespace

GpuPassProfiler::~GpuPassProfiler()
{
    if (!queries_.empty())
        glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
}

GLuint GpuPassProfiler::nextQuery()
{
    if (queriesUsed_ == queries_.size()) {
        GLuint query = 0;
        glGenQueries(1, &query);
        queries_.push_back(query);
    }
    return queries_[queriesUsed_++];
}

void GpuPassProfiler::beginPass(const char* name, PassClock clock)
{
    if (clock == PassClock::cpu) {
        openCpuScopes_.push_back({name, Clock::now(), 0.0});
        return;
    }
    if (openGpuScope_ != nullptr) {
        ++nestedScopes_;
        return;
    }
    const GLuint query = nextQuery();
    glBeginQuery(GL_TIME_ELAPSED, query);
    openGpuScope_ = name;
    frameQueries_.emplace_back(name, query);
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
            if (!openCpuScopes_.empty())
                openCpuScopes_.back().nestedMilliseconds += elapsed;
        }
        return;
    }
    if (!sameName(openGpuScope_, name))
        return; // the end of a refused nested scope
    glEndQuery(GL_TIME_ELAPSED);
    openGpuScope_ = nullptr;
}

FrameTimes GpuPassProfiler::collectFrame()
{
    for (const auto& [name, query] : frameQueries_) {
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
        frame_.gpu[name] += static_cast<double>(nanoseconds) / nanosecondsPerMillisecond;
    }
    FrameTimes finished = std::move(frame_);
    frame_ = FrameTimes{};
    frameQueries_.clear();
    queriesUsed_ = 0;
    return finished;
}
