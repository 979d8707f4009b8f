#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "gl/FullScreenQuad.h"
#include "render/BrightnessOverlay.h"
#include "app/Callbacks.h"
#include "gl/FrameProfiler.h"
#include "gl/PassProfiler.h"
#include "app/StatsOverlay.h"
#include "support/ColourTarget.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

// The overlay draws at the window's size: the target matches the shared
// test window.
constexpr int targetSize = 256;
// The corner the overlay sits in (window pixels from the top left) and the
// quadrant diagonally opposite, which it never reaches.
constexpr int cornerSize = 64;
constexpr int farQuadrantStart = targetSize / 2;
// A pixel this bright in every channel is text over the dark frame.
constexpr unsigned char textBrightness = 200;
// Frames enough for the overlay to lay itself out and for deferred timer
// results to arrive.
constexpr int shownFrames = 6;
constexpr float frameSeconds = 0.02f;
// Frame lengths that keep the graph's scale at the 30 fps budget (33.3 ms)
// and one that lifts it to the 15 fps budget.
constexpr float hitchSeconds = 0.033f;
constexpr float scaleRaisingSeconds = 0.05f;
// The graph's line is orange and its budget marks green; a mark spans the
// plot's width, most of the graph's 120 pixels.
constexpr int markPixels = 100;
// A frame long enough for a four-digit scale top, the widest label the
// graph has in practice; the overlay stays left of this column even so
// (the viewer's smallest window is 320 pixels wide).
constexpr float stallSeconds = 1.5f;
constexpr int overlayRightLimit = 200;

using Pixels = std::vector<unsigned char>;

// The GL state the demo's frame relies on between passes.
struct GlState {
    GLint program, vertexArray, arrayBuffer, drawFramebuffer, readFramebuffer, activeTexture, texture2d;
    std::array<GLint, 4> viewport, scissorBox;
    GLint blendSourceRgb, blendDestinationRgb, blendSourceAlpha, blendDestinationAlpha, blendEquation;
    GLboolean blend, depthTest, cullFace, scissorTest, depthMask;

    static GlState read()
    {
        GlState state{};
        glGetIntegerv(GL_CURRENT_PROGRAM, &state.program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &state.vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &state.arrayBuffer);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &state.drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &state.readFramebuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &state.activeTexture);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &state.texture2d);
        glGetIntegerv(GL_VIEWPORT, state.viewport.data());
        glGetIntegerv(GL_SCISSOR_BOX, state.scissorBox.data());
        glGetIntegerv(GL_BLEND_SRC_RGB, &state.blendSourceRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &state.blendDestinationRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &state.blendSourceAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &state.blendDestinationAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &state.blendEquation);
        state.blend = glIsEnabled(GL_BLEND);
        state.depthTest = glIsEnabled(GL_DEPTH_TEST);
        state.cullFace = glIsEnabled(GL_CULL_FACE);
        state.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &state.depthMask);
        return state;
    }

    auto tied() const
    {
        return std::tie(program, vertexArray, arrayBuffer, drawFramebuffer, readFramebuffer, activeTexture,
                        texture2d, viewport, scissorBox, blendSourceRgb, blendDestinationRgb, blendSourceAlpha,
                        blendDestinationAlpha, blendEquation, blend, depthTest, cullFace, scissorTest, depthMask);
    }
    bool operator==(const GlState& other) const { return tied() == other.tied(); }
};

std::ostream& operator<<(std::ostream& out, const GlState& s)
{
    return out << "program " << s.program << ", vertex array " << s.vertexArray << ", array buffer "
               << s.arrayBuffer << ", framebuffers " << s.drawFramebuffer << "/" << s.readFramebuffer
               << ", texture unit " << s.activeTexture << " holding " << s.texture2d << ", viewport "
               << s.viewport[0] << "," << s.viewport[1] << " " << s.viewport[2] << "x" << s.viewport[3]
               << ", blend " << int(s.blend) << " " << s.blendSourceRgb << "/" << s.blendDestinationRgb << "/"
               << s.blendSourceAlpha << "/" << s.blendDestinationAlpha << " eq " << s.blendEquation << ", depth "
               << int(s.depthTest) << " mask " << int(s.depthMask) << ", cull " << int(s.cullFace)
               << ", scissor " << int(s.scissorTest);
}

// A frame of the demo in a target of its own: a dark frame with a lighter
// band, the brightness overlay's program and quad bound, the demo's blend,
// depth and cull state, a viewport and texture unit left by the last pass.
class OverlayOverFrame : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        target = std::make_unique<ColourTarget>(targetSize);
        ASSERT_TRUE(target->complete);
        brightnessOverlay = std::make_unique<BrightnessOverlay>();
        passProfiler = nullptr;
    }
    void TearDown() override
    {
        brightnessOverlay.reset();
        glBindVertexArray(0);
        glUseProgram(0);
        currentProgram = 0;
        target.reset();
        glDisable(GL_SCISSOR_TEST);
        glActiveTexture(GL_TEXTURE0);
    }

    // What the demo leaves bound at the end of its frame.
    void drawDemoFrame()
    {
        const PassScope timing(passNames::combine);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glViewport(0, 0, targetSize, targetSize);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, targetSize / 3, targetSize, targetSize / 3);
        glClearColor(0.3f, 0.25f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        brightnessOverlay->draw(0.05f, FullScreenQuad());

        brightnessOverlay->shader.use();
        glBindVertexArray(brightnessOverlay->quad.vao);
        glBindBuffer(GL_ARRAY_BUFFER, brightnessOverlay->quad.vbo);
        glActiveTexture(GL_TEXTURE3);
        glViewport(0, 0, targetSize / 2, targetSize / 4); // as a shadow pass might leave it
    }

    Pixels readFrame()
    {
        Pixels pixels(static_cast<std::size_t>(targetSize * targetSize * 4));
        glReadPixels(0, 0, targetSize, targetSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Window pixel (x, y from the top left) of a read-back frame.
    static const unsigned char* at(const Pixels& pixels, int x, int y)
    {
        const int row = targetSize - 1 - y;
        return &pixels[static_cast<std::size_t>((row * targetSize + x) * 4)];
    }

    static int textPixelsInCorner(const Pixels& pixels)
    {
        int count = 0;
        for (int y = 0; y < cornerSize; ++y)
            for (int x = 0; x < cornerSize; ++x) {
                const unsigned char* pixel = at(pixels, x, y);
                if (pixel[0] >= textBrightness && pixel[1] >= textBrightness && pixel[2] >= textBrightness)
                    ++count;
            }
        return count;
    }

    static int changedPixels(const Pixels& before, const Pixels& after, int fromX, int fromY)
    {
        int count = 0;
        for (int y = fromY; y < targetSize; ++y)
            for (int x = fromX; x < targetSize; ++x)
                if (!std::equal(at(before, x, y), at(before, x, y) + 4, at(after, x, y)))
                    ++count;
        return count;
    }

    // Frames of the demo with the overlay finishing each; the last frame's
    // pixels and the state it left.
    std::pair<Pixels, GlState> runFrames(StatsOverlay& overlay, int frames, float seconds = frameSeconds)
    {
        GlState state{};
        for (int frame = 0; frame < frames; ++frame) {
            drawDemoFrame();
            state = GlState::read();
            overlay.finishFrame(seconds, {40.0, true});
        }
        return {readFrame(), state};
    }

    // The graph's line: orange, full or (where its antialiased edge falls
    // between two rows) about half over the plot's blue.
    static bool graphLine(const unsigned char* pixel)
    {
        return pixel[0] >= 120 && pixel[0] >= pixel[2] + 80 && pixel[1] >= pixel[2];
    }
    static bool budgetMark(const unsigned char* pixel)
    {
        return pixel[1] >= pixel[0] + 50 && pixel[1] >= pixel[2] + 50;
    }

    // Rows (window y from the top) of the overlay's quadrant and how many
    // pixels of each the predicate accepts.
    template <typename Predicate>
    static std::map<int, int> rowsOf(const Pixels& pixels, Predicate accepts)
    {
        std::map<int, int> rows;
        for (int y = 0; y < farQuadrantStart; ++y)
            for (int x = 0; x < farQuadrantStart; ++x)
                if (accepts(at(pixels, x, y)))
                    ++rows[y];
        return rows;
    }
    static int pixelCount(const std::map<int, int>& rows)
    {
        int count = 0;
        for (const auto& row : rows)
            count += row.second;
        return count;
    }
    // The rows a budget mark crosses the graph in, top first.
    static std::vector<int> markRows(const Pixels& pixels)
    {
        std::vector<int> rows;
        for (const auto& [y, count] : rowsOf(pixels, budgetMark))
            if (count >= markPixels)
                rows.push_back(y);
        return rows;
    }

    std::unique_ptr<ColourTarget> target;
    std::unique_ptr<BrightnessOverlay> brightnessOverlay;
};

TEST_F(OverlayOverFrame, HiddenItLeavesTheFrameAndTheGlStateUntouched)
{
    drawDemoFrame();
    const Pixels without = readFrame();
    const GlState stateWithout = GlState::read();
    const GLuint programWithout = currentProgram;

    GLFWwindow* window = sharedGlWindow();
    glfwSetKeyCallback(window, keyCallback);
    StatsOverlay overlay(window);
    const auto [with, stateWith] = runFrames(overlay, shownFrames);
    const GlState stateAfter = GlState::read();

    EXPECT_EQ(glfwSetKeyCallback(window, nullptr), &keyCallback) << "the overlay took the key callback";
    EXPECT_EQ(glfwSetMouseButtonCallback(window, nullptr), nullptr);
    EXPECT_EQ(glfwSetCharCallback(window, nullptr), nullptr);

    EXPECT_EQ(changedPixels(without, with, 0, 0), 0) << "the hidden overlay changed the frame";
    EXPECT_EQ(stateAfter, stateWith) << "the hidden overlay changed GL state";
    EXPECT_EQ(stateAfter, stateWithout);
    EXPECT_EQ(currentProgram, programWithout);
    EXPECT_EQ(passProfiler, nullptr) << "no pass is timed while hidden";
    EXPECT_EQ(overlay.stats().timedFrames(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OverlayOverFrame, ShownItWritesTextInTheTopLeftCornerAndRestoresTheState)
{
    drawDemoFrame();
    const Pixels without = readFrame();
    ASSERT_EQ(textPixelsInCorner(without), 0) << "the frame alone has nothing as bright as text";

    StatsOverlay overlay(sharedGlWindow());
    StdoutCapture output;
    overlay.toggle();
    EXPECT_EQ(output.text(), "Stats overlay on\n");
    ASSERT_TRUE(overlay.shown());
    EXPECT_NE(passProfiler, nullptr) << "passes are timed while shown";

    const auto [with, stateBefore] = runFrames(overlay, shownFrames);
    const GlState stateAfter = GlState::read();
    EXPECT_GT(textPixelsInCorner(with), 50) << "no text in the top left corner";
    EXPECT_EQ(changedPixels(without, with, farQuadrantStart, farQuadrantStart), 0)
        << "the overlay reaches the far corner";
    EXPECT_EQ(stateAfter, stateBefore) << "the overlay left GL state changed";
    EXPECT_EQ(static_cast<GLint>(currentProgram), stateAfter.program)
        << "the program cache no longer names the bound program";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The figures behind the text: the frames counted, the timed pass.
    EXPECT_NEAR(overlay.stats().framesPerSecond(), 1.0 / frameSeconds, 1e-3);
    ASSERT_GT(overlay.stats().timedFrames(), 0u);
    const std::vector<PassAverage> passes = overlay.stats().passAverages();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].name, passNames::combine);
    EXPECT_GT(passes[0].milliseconds, 0.0);
}

TEST_F(OverlayOverFrame, ShownItGraphsTheLastFrameLengthsAgainstMarkedBudgets)
{
    drawDemoFrame();
    const Pixels without = readFrame();
    ASSERT_EQ(pixelCount(rowsOf(without, graphLine)), 0) << "the frame alone has the graph's colour";
    ASSERT_TRUE(markRows(without).empty()) << "the frame alone has the budget marks' colour";

    StatsOverlay overlay(sharedGlWindow());
    {
        StdoutCapture output;
        overlay.toggle();
    }
    // Steady 20 ms frames: a flat line under a 33.3 ms top, the 60 fps mark
    // (16.7 ms) just below it.
    const Pixels steady = runFrames(overlay, shownFrames).first;
    const std::map<int, int> steadyLine = rowsOf(steady, graphLine);
    EXPECT_GE(pixelCount(steadyLine), markPixels) << "no graph line";
    ASSERT_FALSE(steadyLine.empty());
    const std::vector<int> steadyMarks = markRows(steady);
    ASSERT_EQ(steadyMarks.size(), 1u) << "only the 60 fps budget lies below a 33.3 ms top";
    EXPECT_GT(steadyMarks[0], steadyLine.begin()->first) << "the 16.7 ms mark is drawn above the 20 ms frames";
    EXPECT_LE(steadyMarks[0], steadyLine.rbegin()->first + 3) << "the mark is far below the 20 ms frames";

    // A 33 ms hitch keeps the scale and rises towards the graph's top.
    runFrames(overlay, 1, hitchSeconds);
    const Pixels hitch = runFrames(overlay, 1).first;
    const std::map<int, int> hitchLine = rowsOf(hitch, graphLine);
    ASSERT_FALSE(hitchLine.empty());
    EXPECT_LE(hitchLine.begin()->first, steadyLine.begin()->first - 4) << "the hitch does not rise above the steady line";
    EXPECT_EQ(markRows(hitch), steadyMarks) << "the scale moved though no frame passed its top";

    // A 50 ms frame lifts the top to 66.7 ms: both budgets are marked, the
    // 60 fps one lower than before.
    const Pixels raised = runFrames(overlay, 1, scaleRaisingSeconds).first;
    const std::vector<int> raisedMarks = markRows(raised);
    ASSERT_EQ(raisedMarks.size(), 2u) << "the 30 and 60 fps budgets below a 66.7 ms top";
    EXPECT_GT(raisedMarks[1], steadyMarks[0]) << "the 60 fps mark did not move down on the larger scale";

    const std::vector<float> graph = overlay.stats().graphMilliseconds();
    ASSERT_EQ(graph.size(), static_cast<std::size_t>(shownFrames + 3));
    EXPECT_FLOAT_EQ(graph.back(), 1000.0f * scaleRaisingSeconds);
    EXPECT_EQ(changedPixels(without, raised, farQuadrantStart, farQuadrantStart), 0)
        << "the overlay with its graph reaches the far corner";

    const Pixels stalled = runFrames(overlay, 1, stallSeconds).first;
    EXPECT_EQ(changedPixels(without, stalled, overlayRightLimit, 0), 0)
        << "the graph's labels widen the overlay past " << overlayRightLimit << " pixels";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OverlayOverFrame, HiddenAgainItDrawsNothingAndGivesTheProfilerBack)
{
    FrameProfiler someoneElses;
    passProfiler = &someoneElses;
    drawDemoFrame();
    someoneElses.endFrame();
    const Pixels without = readFrame();

    StatsOverlay overlay(sharedGlWindow());
    {
        StdoutCapture output;
        overlay.toggle();
        runFrames(overlay, shownFrames);
    }
    StdoutCapture output;
    overlay.toggle();
    EXPECT_EQ(output.text(), "Stats overlay off\n");
    EXPECT_FALSE(overlay.shown());
    EXPECT_EQ(passProfiler, &someoneElses);

    const Pixels after = runFrames(overlay, 1).first;
    EXPECT_EQ(changedPixels(without, after, 0, 0), 0) << "the overlay still draws after F3 hid it";
    passProfiler = nullptr;
}

// Runs frames of the given GPU scopes until the profiler has reported them
// all; the reports in order.
std::vector<PassTimes> timeFrames(FrameProfiler& profiler, int frames,
                                  const std::vector<const char*>& scopes)
{
    std::vector<PassTimes> reports;
    for (int frame = 0; frame < frames; ++frame) {
        for (const char* name : scopes) {
            profiler.beginPass(name, PassClock::gpu);
            glClear(GL_COLOR_BUFFER_BIT);
            profiler.endPass(name, PassClock::gpu);
        }
        for (FrameTimes& report : profiler.endFrame())
            reports.push_back(std::move(report.gpu));
    }
    return reports;
}

TEST_F(OverlayOverFrame, TheViewersTimerReportsEachPassOnceAFrameInTheOrderItRan)
{
    FrameProfiler profiler;
    // A nested GPU scope is refused; a CPU scope is not among the GPU times.
    profiler.beginPass(passNames::blur, PassClock::gpu);
    profiler.beginPass(passNames::contour, PassClock::gpu);
    profiler.endPass(passNames::contour, PassClock::gpu);
    profiler.endPass(passNames::blur, PassClock::gpu);
    profiler.beginPass(passNames::update, PassClock::cpu);
    profiler.endPass(passNames::update, PassClock::cpu);
    std::vector<PassTimes> reports;
    for (FrameTimes& report : profiler.endFrame())
        reports.push_back(std::move(report.gpu));
    EXPECT_EQ(profiler.nestedScopes(), 1);

    const int frames = 5;
    for (PassTimes& report : timeFrames(profiler, frames, {passNames::scene, passNames::combine, passNames::scene}))
        reports.push_back(std::move(report));
    // Queries finish in order: a frame never waits for the GPU, but at most
    // framesInFlight frames are left outstanding.
    EXPECT_GE(reports.size(), static_cast<std::size_t>(frames + 1 - FrameProfiler::framesInFlight));
    ASSERT_FALSE(reports.empty());
    ASSERT_EQ(reports[0].size(), 1u);
    EXPECT_EQ(reports[0][0].first, passNames::blur);
    for (std::size_t frame = 1; frame < reports.size(); ++frame) {
        ASSERT_EQ(reports[frame].size(), 2u) << frame;
        EXPECT_EQ(reports[frame][0].first, passNames::scene) << "the repeated pass is added up";
        EXPECT_EQ(reports[frame][1].first, passNames::combine);
        EXPECT_GT(reports[frame][0].second, 0.0);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OverlayOverFrame, TheTimerNumbersItsFramesSoThatLateTimesFindTheirFrame)
{
    FrameProfiler profiler;
    std::vector<std::size_t> sequences;
    const auto collect = [&sequences](const std::vector<FrameTimes>& reports) {
        for (const FrameTimes& report : reports)
            sequences.push_back(report.sequence);
    };
    const int frames = 5;
    for (int frame = 0; frame < frames; ++frame) {
        profiler.beginPass(passNames::scene, PassClock::gpu);
        glClear(GL_COLOR_BUFFER_BIT);
        profiler.endPass(passNames::scene, PassClock::gpu);
        collect(profiler.endFrame());
    }
    // A frame that ends inside a pass carries on into the next and takes
    // that one's number.
    profiler.beginPass(passNames::combine, PassClock::gpu);
    collect(profiler.endFrame());
    profiler.endPass(passNames::combine, PassClock::gpu);
    glFinish();
    collect(profiler.endFrame());
    EXPECT_EQ(sequences, (std::vector<std::size_t>{0, 1, 2, 3, 4, 6}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
