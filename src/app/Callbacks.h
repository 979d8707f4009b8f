#pragma once
// The window's key, focus and framebuffer-size callbacks: camera mode,
// brightness overlay, full screen, pose print and quit; mouse priming when
// the window takes the focus. They run inside event polling at the end of a
// frame.

struct GLFWwindow;

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int modifiers);
// Taking the focus makes GLFW warp the pointer (back to where it was when
// the focus went, then to the window's centre); the camera's next cursor
// sample only primes, so the warps do not turn it.
void windowFocusCallback(GLFWwindow* window, int focused);
void framebufferSizeCallback(GLFWwindow* window, int width, int height);

// Brightness steps of F6 and F7, kept within [0, maximumBrightness].
constexpr float brightnessStep = 0.01f;
constexpr float maximumBrightness = 0.2f;
// Refresh rate asked for when switching monitors.
constexpr int requestedRefreshRate = 200;
