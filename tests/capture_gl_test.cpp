/*
 * Exercises frame read-back, PNG writing and per-pass GPU measurement against a real GL context.
 * The image tests paint the window's back buffer with scissored clears, read it with
 * readBackBuffer and look at chosen pixels, or send the image through writePng and decode it
 * again. The profiler tests point the shared passProfiler at a local FrameProfiler, open PassScope
 * objects in braces so that leaving the block ends each pass, and then collect the results with
 * endFrameAndWait. The pointer goes back to null before the local profiler is destroyed, since it
 * would otherwise dangle into the next test.
 */
#include <stb/stb_image.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "capture/FrameReadback.h"
#include "gl/FrameProfiler.h"
#include "capture/PngWriter.h"
#include "gl/FullScreenQuad.h"
#include "shaders/Shader.h"
#include "support/ColourTarget.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

namespace {

constexpr int windowSide = 256; // the shared test window's size

// glClear ignores the viewport, so the scissor rectangle is what limits it. x and y count from the
// bottom-left corner, as GL does. The clear goes to whichever framebuffer is bound, so callers
// bind first.
void clearRegion(int x, int y, int width, int height, float r, float g, float b)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Real GPU work for a timer: many full clears of a large target.
void clearBigTargetRepeatedly(GLuint framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, 2048, 2048);
    for (int i = 0; i < 50; ++i) {
        glClearColor(static_cast<float>(i % 2), 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

class CaptureGl : public GlTest {};

TEST_F(CaptureGl, BackBufferOfTheHiddenWindowReadsBackTopRowFirst)
{
    ASSERT_TRUE(backBufferReadsBack(windowSide, windowSide));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    clearRegion(0, 0, windowSide, windowSide, 0.0f, 0.0f, 1.0f);
    // GL's bottom rows red: they must come out as the image's last rows.
    clearRegion(0, 0, windowSide, 16, 1.0f, 0.0f, 0.0f);
    const FrameImage image = readBackBuffer(windowSide, windowSide);
    // 256 x 256 x 3 = 196608 bytes: rows are packed, with neither padding nor alpha.
    ASSERT_EQ(image.rgb.size(), static_cast<std::size_t>(windowSide * windowSide * 3));
    EXPECT_EQ(image.pixel(10, 0)[2], 255);
    EXPECT_EQ(image.pixel(10, 0)[0], 0);
    EXPECT_EQ(image.pixel(10, windowSide - 1)[0], 255);
    // The red strip fills GL rows 0 to 15, which become image rows 240 to 255. Row 256 - 16 = 240
    // is the first red one and row 239 is still blue, so a flip that is off by one fails here.
    EXPECT_EQ(image.pixel(10, windowSide - 16)[0], 255);
    EXPECT_EQ(image.pixel(10, windowSide - 17)[0], 0);
}

TEST_F(CaptureGl, PngFilesHoldTheFrameAsRead)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Three unequal channels make a swap of red and blue show up, which a grey would hide.
    clearRegion(0, 0, windowSide, windowSide, 0.2f, 0.4f, 0.6f);
    clearRegion(0, windowSide - 8, 8, 8, 1.0f, 1.0f, 1.0f); // top-left corner
    const FrameImage image = readBackBuffer(windowSide, windowSide);
    TempDir folder;
    const std::string path = (folder.path() / "frame.png").string();
    ASSERT_TRUE(writePng(path, image));

    int width = 0, height = 0, channels = 0;
    // The final 0 asks for the channels stored in the file, so the check for 3 proves that the PNG
    // has no alpha.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, windowSide);
    EXPECT_EQ(height, windowSide);
    EXPECT_EQ(channels, 3);
    EXPECT_TRUE(std::equal(image.rgb.begin(), image.rgb.end(), pixels));
    EXPECT_EQ(pixels[0], 255); // the file starts with the top-left corner
    stbi_image_free(pixels);

    EXPECT_FALSE(writePng((folder.path() / "missing" / "frame.png").string(), image));
}

// How often a pass name appears among a frame's GPU times (once at most),
// and its time (-1 when absent).
std::size_t gpuRuns(const FrameTimes& times, const std::string& name)
{
    return static_cast<std::size_t>(std::count_if(times.gpu.begin(), times.gpu.end(),
                                                  [&](const auto& pass) { return pass.first == name; }));
}

double gpuTime(const FrameTimes& times, const std::string& name)
{
    for (const auto& [pass, milliseconds] : times.gpu)
        if (pass == name)
            return milliseconds;
    // Measured times are not negative, so -1 cannot be taken for a real one.
    return -1.0;
}

TEST_F(CaptureGl, TimerScopesMeasureGpuWorkPerPassName)
{
    const ColourTarget big(2048);
    ASSERT_TRUE(big.complete);
    const GLuint framebuffer = big.framebuffer;

    FrameProfiler profiler;
    passProfiler = &profiler;
    {
        // A CPU scope may enclose GPU scopes: nestedScopes() must still be 0 at the end.
        const PassScope cpu(passNames::update, PassClock::cpu);
        {
            const PassScope work(passNames::scene);
            clearBigTargetRepeatedly(framebuffer);
        }
        {
            const PassScope idle(passNames::combine);
        }
        // Twice in one frame: the times add up.
        for (int i = 0; i < 2; ++i) {
            const PassScope work(passNames::blur);
            clearBigTargetRepeatedly(framebuffer);
        }
    }
    passProfiler = nullptr;
    const FrameTimes times = profiler.endFrameAndWait();

    // Presence is asserted first, because an absent combine would give -1 and any measured time
    // would then pass as larger.
    ASSERT_EQ(gpuRuns(times, "scene"), 1u);
    ASSERT_EQ(gpuRuns(times, "combine"), 1u);
    ASSERT_EQ(gpuRuns(times, "blur"), 1u);
    EXPECT_GT(gpuTime(times, "scene"), 0.0);
    EXPECT_GT(gpuTime(times, "scene"), gpuTime(times, "combine"));
    EXPECT_GT(gpuTime(times, "blur"), gpuTime(times, "combine"));
    ASSERT_EQ(times.cpu.count("update"), 1u);
    EXPECT_GT(times.cpu.at("update"), 0.0);
    EXPECT_EQ(profiler.nestedScopes(), 0);

    // The next frame starts empty.
    EXPECT_TRUE(profiler.endFrameAndWait().gpu.empty());
}

TEST_F(CaptureGl, GpuScopesCountTheFragmentsTheirPassShades)
{
    FrameProfiler profiler(true);
    // Skipping here leaves nothing to undo, as passProfiler is not yet set.
    if (!profiler.countsFragments())
        GTEST_SKIP() << "the driver counts no pipeline statistics";
    constexpr int side = 64;
    const ColourTarget small(side);
    ASSERT_TRUE(small.complete);
    // Without a depth test no fragment can be rejected by depth, so the second quad in blur shades
    // as much as the first.
    glDisable(GL_DEPTH_TEST);
    Shader flat("brightness_vs.txt", "brightness_fs.txt");
    flat.use();

    passProfiler = &profiler;
    {
        const PassScope once(passNames::contour);
        FullScreenQuad().draw();
    }
    {
        const PassScope twice(passNames::blur);
        FullScreenQuad().draw();
        FullScreenQuad().draw();
    }
    {
        const PassScope nothingDrawn(passNames::combine);
    }
    passProfiler = nullptr;
    const FrameTimes frame = profiler.endFrameAndWait();
    glEnable(GL_DEPTH_TEST);

    // Every pixel once; a driver that shades in blocks shades the blocks
    // along the quad's diagonal twice.
    const double pixels = side * side;
    ASSERT_EQ(frame.fragments.count("contour"), 1u);
    EXPECT_GE(frame.fragments.at("contour"), pixels);
    // 64 x 64 is 4096 pixels, so counts from 4096 to 5120 pass.
    EXPECT_LE(frame.fragments.at("contour"), 1.25 * pixels);
    EXPECT_DOUBLE_EQ(frame.fragments.at("blur"), 2.0 * frame.fragments.at("contour"));
    EXPECT_EQ(frame.fragments.at("combine"), 0.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CaptureGl, NestedGpuScopesAreRefusedNotBroken)
{
    FrameProfiler profiler;
    passProfiler = &profiler;
    {
        const PassScope outer(passNames::volumetric);
        // GL allows one active GL_TIME_ELAPSED query at a time, so this scope must start none and
        // be counted instead. It is destroyed before outer, and its end must leave outer's
        // measurement intact.
        const PassScope inner(passNames::blur);
    }
    passProfiler = nullptr;
    const FrameTimes times = profiler.endFrameAndWait();
    EXPECT_EQ(profiler.nestedScopes(), 1);
    EXPECT_EQ(gpuRuns(times, "volumetric"), 1u);
    EXPECT_EQ(gpuRuns(times, "blur"), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CaptureGl, NoProfilerInstalledMeansScopesDoNothing)
{
    ASSERT_EQ(passProfiler, nullptr);
    { const PassScope scope(passNames::scene); }
    GLint activeQuery = -1;
    // GL reports 0 when no query is active on the target, so the scope must have left none
    // running.
    glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &activeQuery);
    EXPECT_EQ(activeQuery, 0);
}

} // namespace
