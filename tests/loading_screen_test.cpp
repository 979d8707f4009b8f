// The viewer's loading bar on the real driver: each phase (and each step
// within one) leaves a longer fill in the window's back buffer, read back;
// the GL state the loading's own draws rely on is as it was.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/LoadingScreen.h"
#include "support/GlTestContext.h"

namespace {

// Runs a LoadingScreen on the shared test window and judges it by the pixels and GL state it
// leaves. SetUp gives the screen a log whose clock stands at zero and whose sink appends to the
// fixture's lines, so finished phases can be counted without real time passing. filledPixels then
// measures the bar in the default framebuffer after a draw. One test compares those counts as the
// phases advance, one sets GL state around a single draw and reads it back, and one builds a
// second screen with a null window.
class LoadingScreenTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        window = sharedGlWindow();
        // The size in pixels, not in screen coordinates: glReadPixels counts in pixels, and the
        // two differ on scaled displays.
        glfwGetFramebufferSize(window, &width, &height);
        screen = std::make_unique<LoadingScreen>(
            window, std::make_unique<LoadingLog>([] { return 0.0; }, 0.0, [this](const std::string& line) {
                lines.push_back(line);
            }),
            false);
    }

    // Pixels of the bar's middle row that hold the fill's paper colour
    // (bright against the frame's and the background's greys).
    int filledPixels()
    {
        const LoadingBarRectangle frame = loadingBarFrame(width, height);
        std::vector<std::array<unsigned char, 4>> row(static_cast<std::size_t>(frame.width));
        // Binds the read target only, so the draw framebuffer stays whatever it was.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // One row of four-byte pixels is a multiple of four bytes long, so GL's default pack
        // alignment adds no padding and the vector's size fits exactly.
        glReadPixels(frame.x, frame.y + frame.height / 2, frame.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        int filled = 0;
        for (const auto& pixel : row)
            filled += pixel[0] > 200 ? 1 : 0;
        return filled;
    }

    GLFWwindow* window = nullptr;
    int width = 0;
    int height = 0;
    // The log's sink writes here, so this must outlive the screen; members are destroyed in
    // reverse order, which keeps it declared before it.
    std::vector<std::string> lines;
    std::unique_ptr<LoadingScreen> screen;
};

TEST_F(LoadingScreenTest, EachPhaseAndStepLeavesALongerFill)
{
    screen->beginPhase(LoadingPhase::buildingPrograms);
    const int atPrograms = filledPixels();
    screen->advancePhase(1, 2);
    const int halfwayThroughPrograms = filledPixels();
    screen->beginPhase(LoadingPhase::readingModel);
    const int atModel = filledPixels();
    screen->beginPhase(LoadingPhase::firstDraws);
    screen->advancePhase(3, 4);
    const int nearlyDone = filledPixels();
    screen->finishLoading();
    const int done = filledPixels();

    EXPECT_GT(atPrograms, 0) << "the window's opening is behind";
    EXPECT_GT(halfwayThroughPrograms, atPrograms);
    EXPECT_GT(atModel, halfwayThroughPrograms);
    EXPECT_GT(nearlyDone, atModel);
    EXPECT_GT(done, nearlyDone);
    EXPECT_EQ(done, loadingBarFillRectangle(loadingBarFrame(width, height), 1.0f).width) << "full at the end";
    // One draw for each call above: three beginPhase, two advancePhase and one finishLoading.
    EXPECT_EQ(screen->drawCount(), 6);
    EXPECT_EQ(lines.size(), 3u) << "the phases' lines as well";
}

TEST_F(LoadingScreenTest, PutsBackTheStateTheLoadingDrawsWith)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // None of these values is GL's default, so a draw that resets the state to defaults fails just
    // as one that leaves its own state behind.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);

    screen->beginPhase(LoadingPhase::firstDraws);

    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    std::array<GLint, 4> box{};
    glGetIntegerv(GL_SCISSOR_BOX, box.data());
    EXPECT_EQ(box, (std::array<GLint, 4>{0, 0, 1, 1}));
    // Quarters are exact in binary floats, so the colour can be compared without a tolerance.
    std::array<GLfloat, 4> clear{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    EXPECT_EQ(clear, (std::array<GLfloat, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    std::array<GLboolean, 4> mask{};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
    EXPECT_EQ(mask, (std::array<GLboolean, 4>{GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE}));

    // The window is shared between tests, so the binding, the scissor test and the colour mask go
    // back to GL's defaults.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

TEST_F(LoadingScreenTest, DrawsNothingBeforeTheWindowExists)
{
    GLFWwindow* noWindow = nullptr;
    LoadingScreen early(noWindow, std::make_unique<LoadingLog>([] { return 0.0; }, 0.0, nullptr), false);
    early.beginPhase(LoadingPhase::openingWindow);
    EXPECT_EQ(early.drawCount(), 0);
}

} // namespace
