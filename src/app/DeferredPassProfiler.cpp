#include "app/DeferredPassProfiler.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double nanosecondsPerMillisecond = 1.0e6;

bool sameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

void deleteQueries(const std::vector<GLuint>& queries)
{
    if (!queries.empty())
        glDeleteQueries(static_cast<GLsizei>(queries.size()), queries.data());
}

} // namespace

DeferredPassProfiler::~DeferredPassProfiler()
{
    // A scope left open (the profiler taken away mid-pass) has an active
    // query.
    if (openScope_ != nullptr)
        glEndQuery(GL_TIME_ELAPSED);
    deleteQueries(spareQueries_);
    std::vector<GLuint> inUse;
    for (const auto& frame : endedFrames_)
        for (const auto& scope : frame)
            inUse.push_back(scope.second);
    for (const auto& scope : thisFrame_)
        inUse.push_back(scope.second);
    deleteQueries(inUse);
}

GLuint DeferredPassProfiler::takeQuery()
{
    if (spareQueries_.empty()) {
        GLuint query = 0;
        glGenQueries(1, &query);
        return query;
    }
    const GLuint query = spareQueries_.back();
    spareQueries_.pop_back();
    return query;
}

void DeferredPassProfiler::beginPass(const char* name, PassClock clock)
{
    if (clock != PassClock::gpu)
        return;
    if (openScope_ != nullptr) {
        ++nestedScopes_;
        return;
    }
    const GLuint query = takeQuery();
    glBeginQuery(GL_TIME_ELAPSED, query);
    openScope_ = name;
    thisFrame_.emplace_back(name, query);
}

void DeferredPassProfiler::endPass(const char* name, PassClock clock)
{
    // The end of a refused nested scope, or of one opened before this
    // profiler was installed, has no query of its own.
    if (clock != PassClock::gpu || !sameName(openScope_, name))
        return;
    glEndQuery(GL_TIME_ELAPSED);
    openScope_ = nullptr;
}

bool DeferredPassProfiler::finished(const FrameQueries& frame)
{
    return std::all_of(frame.begin(), frame.end(), [](const auto& scope) {
        GLuint available = GL_FALSE;
        glGetQueryObjectuiv(scope.second, GL_QUERY_RESULT_AVAILABLE, &available);
        return available == GL_TRUE;
    });
}

PassTimes DeferredPassProfiler::readAndRecycle(const FrameQueries& frame)
{
    PassTimes times;
    for (const auto& [name, query] : frame) {
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
        const double milliseconds = static_cast<double>(nanoseconds) / nanosecondsPerMillisecond;
        auto same = std::find_if(times.begin(), times.end(),
                                 [name = name](const auto& pass) { return pass.first == name; });
        if (same == times.end())
            times.emplace_back(name, milliseconds);
        else
            same->second += milliseconds;
        spareQueries_.push_back(query);
    }
    return times;
}

std::vector<PassTimes> DeferredPassProfiler::endFrame()
{
    // A frame cannot end inside a GPU scope (its query is still counting):
    // such a frame carries on into the next.
    if (openScope_ == nullptr) {
        endedFrames_.push_back(std::move(thisFrame_));
        thisFrame_.clear();
    }
    std::vector<PassTimes> ready;
    // Queries finish in the order they were issued: stop at the first frame
    // still running, unless too many are queued and the oldest must be
    // waited for.
    while (!endedFrames_.empty()
           && (endedFrames_.size() > framesInFlight || finished(endedFrames_.front()))) {
        ready.push_back(readAndRecycle(endedFrames_.front()));
        endedFrames_.pop_front();
    }
    return ready;
}
