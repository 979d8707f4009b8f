#pragma once
// The window's key and framebuffer-size callbacks: camera mode, brightness
// overlay, full screen, pose print and quit. They run inside event polling
// at the end of a frame.

struct GLFWwindow;

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int modifiers);
void framebufferSizeCallback(GLFWwindow* window, int width, int height);

// Brightness steps of F6 and F7, kept within [0, maximumBrightness].
constexpr float brightnessStep = 0.01f;
constexpr float maximumBrightness = 0.2f;
// Refresh rate asked for when switching monitors.
constexpr int requestedRefreshRate = 200;
