#pragma once
// What the viewer's window shows while the demo loads: a bar that fills as
// the loading's phases and their steps are done, and the phase in the
// window's title. Drawn with scissored clears alone (no program, nothing to
// compile), then swapped, each time the loading reports progress; the GL
// state it touches is put back, so the loading's own draws are unaffected.
// The phases' lines go to standard output as well, as the capture prints
// them.

#include <memory>
#include <string>

#include "gl/Gl.h"
#include "platform/LoadingPhases.h"

// Where the bar lies in a window, in pixels from the lower left corner.
struct LoadingBarRectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// The bar's frame in a window of this size, and its fill at `fill` (0 to 1),
// inside the frame.
LoadingBarRectangle loadingBarFrame(int windowWidth, int windowHeight);
LoadingBarRectangle loadingBarFillRectangle(const LoadingBarRectangle& frame, float fill);

class LoadingScreen : public LoadingProgress {
public:
    // Draws into window once its context is current (from the first phase
    // after the window has opened); the log writes the phases' lines.
    // Without swapping, each bar stays in the back buffer (to be read back).
    LoadingScreen(GLFWwindow*& window, std::unique_ptr<LoadingLog> log, bool swapBuffers = true);

    void beginPhase(LoadingPhase phase) override;
    void advancePhase(std::size_t done, std::size_t total) override;
    void finishLoading() override;

    // The fill last drawn (0 to 1), and how many times the bar was drawn.
    float fill() const { return fill_; }
    int drawCount() const { return drawCount_; }

private:
    void show(float fill);

    GLFWwindow*& window_;
    std::unique_ptr<LoadingLog> log_;
    bool swapBuffers_ = true;
    LoadingPhase phase_ = LoadingPhase::openingWindow;
    float fill_ = 0.0f;
    int drawCount_ = 0;
};
