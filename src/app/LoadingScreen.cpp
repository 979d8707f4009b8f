/*
 * Draws the loading bar straight into the window's default framebuffer each time the loading
 * reports a phase, a step or its end. The three reporting methods turn progress into an overall
 * fill and hand it to show, which sets the title, saves the GL state, clears nested rectangles,
 * restores the state and presents the result. Phases reported before the window's context is
 * current still reach the log but draw nothing.
 */
#include "app/LoadingScreen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/WindowTitle.h"

namespace {

// The bar spans most of the window's width, a thin band below its middle,
// so it reads at any size.
constexpr float barWidthShare = 0.6f;
constexpr float barHeightShare = 0.02f;
// Leaves two pixels of fill between the borders even in a very low window.
constexpr int minimumBarHeight = 6;
constexpr float barLiftShare = 0.4f;  // its lower edge, over the window's height
// The frame's border, in pixels.
constexpr int barBorder = 2;
// The show's grey around it, the frame in pencil grey, the fill in paper.
constexpr std::array<GLfloat, 4> backgroundColour{0.1f, 0.1f, 0.1f, 1.0f};
constexpr std::array<GLfloat, 4> frameColour{0.45f, 0.45f, 0.45f, 1.0f};
constexpr std::array<GLfloat, 4> fillColour{0.92f, 0.9f, 0.85f, 1.0f};
constexpr GLuint windowFramebuffer = 0;

// The state the bar's clears depend on, put back afterwards: the loading
// draws with its own state cached (gl/PassState.h).
struct ClearState {
    GLint drawFramebuffer = 0;
    GLboolean scissorOn = GL_FALSE;
    std::array<GLint, 4> scissorBox{};
    std::array<GLfloat, 4> clearColour{};
    std::array<GLboolean, 4> colourMask{};

    // Must run before the first state change in show, or restore would put back the bar's own
    // settings.
    static ClearState saved()
    {
        ClearState state;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &state.drawFramebuffer);
        state.scissorOn = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, state.scissorBox.data());
        glGetFloatv(GL_COLOR_CLEAR_VALUE, state.clearColour.data());
        glGetBooleanv(GL_COLOR_WRITEMASK, state.colourMask.data());
        return state;
    }
    void restore() const
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
        if (scissorOn)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    }
};

// The scissor box limits glClear to the area, so the scissor test must be on. Empty areas, such as
// the fill at 0, are skipped.
void clearRectangle(const LoadingBarRectangle& area, const std::array<GLfloat, 4>& colour)
{
    if (area.width <= 0 || area.height <= 0)
        return;
    glScissor(area.x, area.y, area.width, area.height);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace

// Centred horizontally, with y counted from the bottom as glScissor does. A 1280 x 720 window
// gives a bar 768 wide and 14 high at x 256, y 288.
LoadingBarRectangle loadingBarFrame(int windowWidth, int windowHeight)
{
    LoadingBarRectangle frame;
    frame.width = static_cast<int>(std::lround(windowWidth * barWidthShare));
    frame.height = std::max(minimumBarHeight, static_cast<int>(std::lround(windowHeight * barHeightShare)));
    frame.x = (windowWidth - frame.width) / 2;
    frame.y = static_cast<int>(std::lround(windowHeight * barLiftShare));
    return frame;
}

// Shrinks the frame by the border on each side, then scales the width alone. A frame 768 x 14 has
// an inside of 764 x 10, so a fill of 0.5 is 382 wide.
LoadingBarRectangle loadingBarFillRectangle(const LoadingBarRectangle& frame, float fill)
{
    LoadingBarRectangle inside{frame.x + barBorder, frame.y + barBorder, std::max(0, frame.width - 2 * barBorder),
                               std::max(0, frame.height - 2 * barBorder)};
    inside.width = static_cast<int>(std::lround(inside.width * std::clamp(fill, 0.0f, 1.0f)));
    return inside;
}

// Keeps a reference to the caller's pointer, not a copy, so a window opened later is noticed. That
// pointer variable must outlive this object.
LoadingScreen::LoadingScreen(GLFWwindow*& window, std::unique_ptr<LoadingLog> log, bool swapBuffers)
    : window_(window), log_(std::move(log)), swapBuffers_(swapBuffers)
{
}

void LoadingScreen::beginPhase(LoadingPhase phase)
{
    log_->beginPhase(phase);
    phase_ = phase;
    show(loadingBarFill(phase, 0.0f));
}

void LoadingScreen::advancePhase(std::size_t done, std::size_t total)
{
    // A phase without steps would divide by zero; the bar stays where it was.
    if (total == 0)
        return;
    show(loadingBarFill(phase_, static_cast<float>(done) / static_cast<float>(total)));
}

void LoadingScreen::finishLoading()
{
    log_->finishLoading();
    // Comes before the title is set, because show writes the loading title again.
    show(1.0f);
    if (window_ != nullptr)
        glfwSetWindowTitle(window_, windowTitle);
}

void LoadingScreen::show(float fill)
{
    fill_ = fill;
    // Nothing to draw into before the window's context exists.
    if (window_ == nullptr || glfwGetCurrentContext() != window_)
        return;
    const std::string title = std::string(windowTitle) + " - loading: " + loadingPhaseName(phase_);
    glfwSetWindowTitle(window_, title.c_str());

    int width = 0;
    int height = 0;
    // The framebuffer's size is in pixels, which can differ from the window's size in screen
    // coordinates.
    glfwGetFramebufferSize(window_, &width, &height);
    const ClearState before = ClearState::saved();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, windowFramebuffer);
    // The colour mask applies to clears too, so a mask left by the loading could drop channels of
    // the bar.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    const LoadingBarRectangle frame = loadingBarFrame(width, height);
    clearRectangle({0, 0, width, height}, backgroundColour);
    clearRectangle(frame, frameColour);
    // Clearing the whole inside at fill 0 would give an empty rectangle, so the order of these
    // clears matters: each later one paints over the earlier.
    clearRectangle(loadingBarFillRectangle(frame, 0.0f), backgroundColour);
    clearRectangle(loadingBarFillRectangle(frame, fill), fillColour);
    before.restore();
    ++drawCount_;
    if (!swapBuffers_)
        return;
    // Swapping comes after the restore, and polling here keeps window events handled while the
    // loading holds the thread.
    glfwSwapBuffers(window_);
    // The window system sees a live window; keys wait for the show.
    glfwPollEvents();
}
