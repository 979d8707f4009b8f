#pragma once
// The look panel (F4) of an own model: a slider for each value of the look
// (blends, line width, material darkening, stroke scale, paper, key light
// and fills) within its range, and "Save", which writes the look file. A
// change shows in the next frame. Drawn with Dear ImGui over the finished
// frame, in the window's top right corner; while hidden it makes no GL call.

struct GLFWwindow;
struct ImGuiContext;
class OwnModelLook;

class LookPanel {
public:
    // Prepares drawing for the window, whose context is current; hidden
    // until toggled. Reads the mouse by polling, so the window's callbacks
    // stay the viewer's.
    LookPanel(GLFWwindow* window, OwnModelLook& look);
    // Needs the window's context still current.
    ~LookPanel();
    LookPanel(const LookPanel&) = delete;
    LookPanel& operator=(const LookPanel&) = delete;

    // Shows or hides the panel; prints a line saying which.
    void toggle();
    bool shown() const { return shown_; }
    // Whether the pointer is on the panel (or dragging one of its sliders):
    // the free-flight camera must not turn with it then.
    bool holdsMouse() const { return holdsMouse_; }

    // Once per frame, after the frame is drawn: draws the panel into the
    // bound framebuffer and applies what was changed. Restores the GL state
    // it changes. Does nothing while hidden.
    void finishFrame();

private:
    ImGuiContext* context_ = nullptr;
    OwnModelLook& look_;
    bool shown_ = false;
    bool holdsMouse_ = false;
    // The last save's outcome, shown under the button.
    char status_[256] = {};
};
