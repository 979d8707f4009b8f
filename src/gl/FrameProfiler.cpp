/*
 * Turns begin and end calls into per-frame times. Scopes collect in thisFrame_, which closeFrame
 * moves to the back of endedFrames_; the two frame-end calls read that queue from the front
 * through readAndRecycle. Reading adds up scopes of one name and returns their queries to the
 * spare lists, where beginPass finds them again. GPU scopes are limited to one at a time,
 * remembered in openGpuScope_, while CPU scopes form a stack.
 */
#include "gl/FrameProfiler.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double nanosecondsPerMillisecond = 1.0e6;
// Pipeline statistics are core from GL 4.6 (version as epoxy counts it).
constexpr int pipelineStatisticsCoreVersion = 46;

bool sameName(const char* a, const char* b)
{
    // Compares the text, as equal names may have different addresses; null matches nothing, so an
    // end with no GPU scope open is ignored.
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

void deleteQueries(const std::vector<GLuint>& queries)
{
    if (!queries.empty())
        glDeleteQueries(static_cast<GLsizei>(queries.size()), queries.data());
}

GLuint64 queryResult(GLuint query)
{
    GLuint64 value = 0;
    // GL_QUERY_RESULT blocks until the GPU has the value: this is where a frame read before it is
    // finished waits.
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &value);
    return value;
}

} // namespace

FrameProfiler::FrameProfiler(bool countFragments)
    : countsFragments_(countFragments && driverCountsFragments())
{
}

FrameProfiler::~FrameProfiler()
{
    // A scope left open (the profiler taken away mid-pass) has active
    // queries.
    if (openGpuScope_ != nullptr) {
        glEndQuery(GL_TIME_ELAPSED);
        if (countsFragments_)
            glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS);
    }
    // The unfinished frame joins the queue so that one loop gathers the queries in use, and they
    // are deleted together with the spare ones.
    endedFrames_.push_back(std::move(thisFrame_));
    for (const PendingFrame& frame : endedFrames_)
        for (const GpuScope& scope : frame.scopes) {
            spareTimeQueries_.push_back(scope.time);
            if (scope.fragments != 0)
                spareFragmentQueries_.push_back(scope.fragments);
        }
    deleteQueries(spareTimeQueries_);
    deleteQueries(spareFragmentQueries_);
}

bool FrameProfiler::driverCountsFragments()
{
    return epoxy_gl_version() >= pipelineStatisticsCoreVersion ||
           epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
}

GLuint FrameProfiler::take(std::vector<GLuint>& spare)
{
    // New queries are generated only when no spare is left, so the pool stops growing once it
    // covers the frames outstanding.
    if (spare.empty()) {
        GLuint query = 0;
        glGenQueries(1, &query);
        return query;
    }
    const GLuint query = spare.back();
    spare.pop_back();
    return query;
}

void FrameProfiler::beginPass(const char* name, PassClock clock)
{
    if (clock == PassClock::cpu) {
        openCpuScopes_.push_back({name, Clock::now(), 0.0});
        return;
    }
    if (openGpuScope_ != nullptr) {
        // No query is started, so the refused pass's GPU time stays in the scope already open.
        ++nestedScopes_;
        return;
    }
    GpuScope scope{name, take(spareTimeQueries_), 0};
    glBeginQuery(GL_TIME_ELAPSED, scope.time);
    if (countsFragments_) {
        scope.fragments = take(spareFragmentQueries_);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS, scope.fragments);
    }
    openGpuScope_ = name;
    thisFrame_.scopes.push_back(scope);
}

void FrameProfiler::endPass(const char* name, PassClock clock)
{
    if (clock == PassClock::cpu) {
        // Scopes close innermost first; one opened before the profiler was
        // installed has no start and is not counted. A scope counts only
        // its own time: what nested scopes took is theirs.
        if (!openCpuScopes_.empty() && sameName(openCpuScopes_.back().name, name)) {
            const OpenCpuScope scope = openCpuScopes_.back();
            openCpuScopes_.pop_back();
            const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - scope.start).count();
            // For a 10 ms scope around a 4 ms one, the inner adds 4 to its parent's nested time
            // and the parent records 10 - 4 = 6. The parent is given the full elapsed time, not
            // the inner's own share, so deeper scopes are not counted again further out.
            thisFrame_.times.cpu[name] += elapsed - scope.nestedMilliseconds;
            if (!openCpuScopes_.empty())
                openCpuScopes_.back().nestedMilliseconds += elapsed;
        }
        return;
    }
    // The end of a refused nested scope, or of one opened before this
    // profiler was installed, has no query of its own.
    if (!sameName(openGpuScope_, name))
        return;
    glEndQuery(GL_TIME_ELAPSED);
    if (countsFragments_)
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS);
    openGpuScope_ = nullptr;
}

void FrameProfiler::closeFrame()
{
    // Counted before the early return: if end number 4 falls inside a GPU scope, the merged frame
    // closes at the next end with sequence 5.
    const std::size_t sequence = frameEnds_++;
    // A frame cannot end inside a GPU scope (its query is still counting):
    // such a frame carries on into the next, and takes that one's number.
    if (openGpuScope_ != nullptr)
        return;
    thisFrame_.times.sequence = sequence;
    endedFrames_.push_back(std::move(thisFrame_));
    thisFrame_ = PendingFrame{};
}

bool FrameProfiler::finished(const PendingFrame& frame)
{
    const auto available = [](GLuint query) {
        GLuint done = GL_FALSE;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &done);
        return done == GL_TRUE;
    };
    // A frame without GPU scopes is finished at once, as all_of holds for an empty range.
    return std::all_of(frame.scopes.begin(), frame.scopes.end(), [&](const GpuScope& scope) {
        return available(scope.time) && (scope.fragments == 0 || available(scope.fragments));
    });
}

FrameTimes FrameProfiler::readAndRecycle(PendingFrame& frame)
{
    FrameTimes times = std::move(frame.times);
    for (const GpuScope& scope : frame.scopes) {
        const double milliseconds = static_cast<double>(queryResult(scope.time)) / nanosecondsPerMillisecond;
        // The search keeps passes in first-run order, and a pass run twice, for 1.5 and 0.5 ms,
        // becomes one entry of 2.0 ms.
        auto same = std::find_if(times.gpu.begin(), times.gpu.end(),
                                 [&](const auto& pass) { return pass.first == scope.name; });
        if (same == times.gpu.end())
            times.gpu.emplace_back(scope.name, milliseconds);
        else
            same->second += milliseconds;
        // Reusable from here on, since its result has been read; beginning it earlier would
        // discard that result.
        spareTimeQueries_.push_back(scope.time);
        if (scope.fragments != 0) {
            times.fragments[scope.name] += static_cast<double>(queryResult(scope.fragments));
            spareFragmentQueries_.push_back(scope.fragments);
        }
    }
    return times;
}

std::vector<FrameTimes> FrameProfiler::endFrame()
{
    closeFrame();
    std::vector<FrameTimes> ready;
    // Stops at the first unfinished frame, which keeps the results in order. With framesInFlight
    // at 3, a fourth queued frame makes the oldest be read even if that means waiting.
    while (!endedFrames_.empty() && (endedFrames_.size() > framesInFlight || finished(endedFrames_.front()))) {
        ready.push_back(readAndRecycle(endedFrames_.front()));
        endedFrames_.pop_front();
    }
    return ready;
}

FrameTimes FrameProfiler::endFrameAndWait()
{
    closeFrame();
    FrameTimes last;
    while (!endedFrames_.empty()) {
        last = readAndRecycle(endedFrames_.front());
        endedFrames_.pop_front();
    }
    return last;
}
