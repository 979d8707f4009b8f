/*
 * Splits building many programs into asking and collecting. add() queues sources, issue() starts
 * all compiles and links, and complete() collects the results, polling where the driver can report
 * completion. The flag set in issue() decides which way complete() waits, so the calls must come
 * in that order.
 */
#include "shaders/ParallelBuild.h"

#include <chrono>
#include <thread>

#include "gl/Gl.h"

namespace {

// "As many threads as the driver likes" for glMaxShaderCompilerThreadsKHR.
constexpr GLuint driverChoosesThreadCount = 0xFFFFFFFFu;
// Between two polls of unfinished programs: short beside a compile (tens of
// milliseconds and more), long enough not to spin a core the driver needs.
constexpr auto completionPollInterval = std::chrono::milliseconds(2);

bool khrOffered()
{
    return epoxy_has_gl_extension("GL_KHR_parallel_shader_compile");
}

bool arbOffered()
{
    return epoxy_has_gl_extension("GL_ARB_parallel_shader_compile");
}

// Asks without waiting for the link, unlike a query of the link status. The ARB extension uses the
// same token value, so this serves both.
bool finishedByDriver(GLuint program)
{
    GLint done = GL_FALSE;
    glGetProgramiv(program, GL_COMPLETION_STATUS_KHR, &done);
    return done == GL_TRUE;
}

} // namespace

bool enableParallelCompile()
{
    // Each entry point is called only when its own extension is offered.
    if (khrOffered()) {
        glMaxShaderCompilerThreadsKHR(driverChoosesThreadCount);
        return true;
    }
    if (arbOffered()) {
        glMaxShaderCompilerThreadsARB(driverChoosesThreadCount);
        return true;
    }
    return false;
}

void ProgramBatch::add(ProgramSources sources, bool capturesVaryings, std::string definitions)
{
    requests_.push_back({std::move(sources), capturesVaryings, std::move(definitions)});
}

// The requests stay in the list without their texts, so size() still counts them, but they cannot
// be issued a second time.
void ProgramBatch::issue()
{
    parallel_ = enableParallelCompile();
    pending_.clear();
    pending_.reserve(requests_.size());
    for (const Request& request : requests_)
        pending_.push_back(issueProgram(request.sources, request.capturesVaryings, request.definitions));
    // The texts were copied by the driver.
    for (Request& request : requests_)
        request.sources.texts.clear();
}

std::vector<ProgramBuild> ProgramBatch::complete(const Progress& progress)
{
    const std::size_t total = pending_.size();
    std::vector<ProgramBuild> builds(total);
    std::vector<bool> taken(total, false);
    std::size_t done = 0;
    // Stores by index, so with three programs of which the second finishes first, builds[1] is
    // filled and progress gets (1, 3).
    const auto take = [&](std::size_t i) {
        builds[i] = completeProgram(pending_[i]);
        taken[i] = true;
        ++done;
        if (progress)
            progress(done, total);
    };
    while (done < total) {
        const std::size_t before = done;
        // Without the extension one pass takes everything in order, each completeProgram waiting
        // for its program.
        for (std::size_t i = 0; i < total; ++i)
            if (!taken[i] && (!parallel_ || finishedByDriver(pending_[i].program)))
                take(i);
        // Sleeps only after a pass that took nothing.
        if (done == before)
            std::this_thread::sleep_for(completionPollInterval);
    }
    // The shaders were deleted on completion, so the entries must not be used again.
    pending_.clear();
    return builds;
}
