// Programs built together (every compile and link issued before any status
// is read) against the same programs built one at a time: the same link
// results, the same failures with the same files, the same active uniforms.
// CTest runs this file twice: as the driver offers it (llvmpipe has
// GL_KHR_parallel_shader_compile) and with the extension hidden.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shaders/ParallelBuild.h"
#include "shaders/ProgramBuild.h"
#include "shaders/Shader.h"
#include "support/GlTestContext.h"

namespace {

const char* const vertexText = R"(#version 440 core
layout (location = 0) in vec3 position;
uniform mat4 transform;
void main() { gl_Position = transform * vec4(position, 1.0); }
)";

const char* const fragmentText = R"(#version 440 core
uniform vec4 tint;
out vec4 colour;
void main()
{
#ifdef DOUBLED
    colour = 2.0 * tint;
#else
    colour = tint;
#endif
}
)";

const char* const brokenFragmentText = R"(#version 440 core
out vec4 colour;
void main() { colour = undeclared; }
)";

// The two lists pair by index, vertex stage first, so a file name and its text must stay at the
// same position.
ProgramSources sourcesOf(const char* fragment, const std::string& fragmentFile)
{
    ProgramSources sources;
    sources.files = {"batch_vs.txt", fragmentFile};
    sources.texts = {vertexText, fragment};
    return sources;
}

struct Request {
    ProgramSources sources;
    std::string definitions;
};

// Each call returns a fresh, identical list, so both ways of building get the same input. The
// order matters: the comparison test expects entries 0 and 1 to link and entry 2 to fail, and it
// expects exactly three entries.
std::vector<Request> requests()
{
    return {{sourcesOf(fragmentText, "tint_fs.txt"), ""},
            {sourcesOf(fragmentText, "tint_fs.txt"), "#define DOUBLED\n"},
            {sourcesOf(brokenFragmentText, "broken_fs.txt"), ""}};
}

// Locations are dropped and the names sorted, so two links of one program compare equal even if
// the driver numbers or lists their uniforms differently.
std::vector<std::string> uniformNames(GLuint program)
{
    std::vector<std::string> names;
    for (const auto& [name, location] : activeUniformLocations(program))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

class ParallelBuildTest : public GlTest {};

TEST_F(ParallelBuildTest, BuildsWhatOneAtATimeBuilds)
{
    std::vector<ProgramBuild> serial;
    for (const Request& request : requests())
        serial.push_back(buildProgram(request.sources, false, request.definitions));

    // The calls go in a fixed order: add every program, issue the batch, then complete it to
    // collect the results.
    ProgramBatch batch;
    for (const Request& request : requests())
        batch.add(request.sources, false, request.definitions);
    batch.issue();
    std::vector<std::size_t> progress;
    const std::vector<ProgramBuild> together =
        batch.complete([&progress](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 3u);
            progress.push_back(done);
        });

    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(together.size(), serial.size());
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3}));
    for (std::size_t i = 0; i < serial.size(); ++i) {
        SCOPED_TRACE("program " + std::to_string(i));
        // A program that failed to link still has a name, which is why the cleanup at the end
        // deletes all of them.
        EXPECT_NE(together[i].program, 0u);
        EXPECT_EQ(together[i].linked, serial[i].linked);
        ASSERT_EQ(together[i].stageFailures.size(), serial[i].stageFailures.size());
        for (std::size_t f = 0; f < serial[i].stageFailures.size(); ++f) {
            // The stage is a C string, so its characters are compared rather than its address.
            EXPECT_STREQ(together[i].stageFailures[f].stage, serial[i].stageFailures[f].stage);
            EXPECT_EQ(together[i].stageFailures[f].path, serial[i].stageFailures[f].path);
            EXPECT_EQ(together[i].stageFailures[f].log, serial[i].stageFailures[f].log);
        }
        if (serial[i].linked)
            EXPECT_EQ(uniformNames(together[i].program), uniformNames(serial[i].program));
    }
    // Equality alone would also hold if both ways failed alike, so the expected outcome of each
    // request is pinned here.
    EXPECT_TRUE(serial[0].linked && serial[1].linked);
    EXPECT_FALSE(serial[2].linked);
    for (std::size_t i = 0; i < serial.size(); ++i) {
        glDeleteProgram(serial[i].program);
        glDeleteProgram(together[i].program);
    }
}

TEST_F(ParallelBuildTest, AsksForTheDriversThreadsExactlyWhenItOffersThem)
{
    // Either extension name counts as an offer, and with neither the call must return false and
    // still leave no GL error.
    const bool offered = epoxy_has_gl_extension("GL_KHR_parallel_shader_compile") ||
                         epoxy_has_gl_extension("GL_ARB_parallel_shader_compile");
    EXPECT_EQ(enableParallelCompile(), offered);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Under the CTest entry that hides the extension, it must be hidden.
    const char* override = std::getenv("MESA_EXTENSION_OVERRIDE");
    // The variable is null when unset, and the null test must come first because a std::string
    // cannot be built from null.
    if (override != nullptr && std::string(override).find("-GL_KHR_parallel_shader_compile") != std::string::npos)
        EXPECT_FALSE(epoxy_has_gl_extension("GL_KHR_parallel_shader_compile"));
}

TEST_F(ParallelBuildTest, AnEmptyBatchCompletesAtOnce)
{
    // With nothing added, issuing and completing must still work, here without a progress
    // callback.
    ProgramBatch batch;
    batch.issue();
    EXPECT_TRUE(batch.complete().empty());
}

} // namespace
