/*
 * Reacts to window events by changing the shared settings and calling the active camera and viewer
 * controls, either of which may be null. A key event is tested for F2, then for Escape, then as a
 * press in the switch, and keys without a case go to the viewer controls. Gaining the focus primes
 * the camera's mouse, while a new framebuffer size is only printed.
 */
#include "app/Callbacks.h"

#include <iostream>

#include "gl/Gl.h"
#include "app/Globals.h"
#include "app/Playback.h"
#include "app/ViewerControls.h"
#include "camera/Camera.h"

namespace {

void printVector(const char* label, const glm::vec3& value)
{
    std::cout << label << value.x << "," << value.y << "," << value.z << std::endl;
}

void stepBrightness(float step)
{
    float stepped = brightness + step;
    // The negated comparison also catches NaN, which becomes the maximum. From 0.195 a step of
    // 0.01 gives 0.205, stored as 0.2.
    if (!(stepped < maximumBrightness))
        stepped = maximumBrightness;
    if (!(stepped > 0.0f))
        stepped = 0.0f;
    brightness = stepped;
    std::cout << "Brightness: " << brightness << std::endl;
}

void toggleFullscreen(GLFWwindow* window)
{
    // A null monitor returns the window to windowed mode, where GLFW ignores the refresh rate.
    GLFWmonitor* monitor = fullscreen ? nullptr : glfwGetPrimaryMonitor();
    glfwSetWindowMonitor(window, monitor, 0, 0, static_cast<int>(screenWidth), static_cast<int>(screenHeight),
                         requestedRefreshRate);
    fullscreen = !fullscreen;
}

} // namespace

void keyCallback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*modifiers*/)
{
    // Comes before the Escape test, so an F2 press while Escape is held toggles the path and does
    // not close the window.
    if (key == GLFW_KEY_F2 && action == GLFW_PRESS) {
        if (activeCamera != nullptr)
            activeCamera->toggleFollowPath();
        return;
    }
    // Any key event while Escape is held closes, the Escape press included.
    if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
        return;
    }
    // Releases and repeats stop here, so holding F6 steps the brightness once.
    if (action != GLFW_PRESS)
        return;
    switch (key) {
    case GLFW_KEY_F6:
        stepBrightness(brightnessStep);
        break;
    case GLFW_KEY_F7:
        stepBrightness(-brightnessStep);
        break;
    case GLFW_KEY_F11:
        toggleFullscreen(window);
        break;
    case GLFW_KEY_SPACE:
        if (activeCamera != nullptr) {
            printVector("Position: ", activeCamera->position);
            printVector("Direction: ", activeCamera->front);
        }
        if (activeViewerControls != nullptr)
            activeViewerControls->transport().printShowTime();
        break;
    default:
        if (activeViewerControls != nullptr)
            activeViewerControls->handleKeyPress(key);
        break;
    }
}

void windowFocusCallback(GLFWwindow* /*window*/, int focused)
{
    if (focused == GLFW_TRUE && activeCamera != nullptr)
        activeCamera->primeMouse();
}

void framebufferSizeCallback(GLFWwindow* /*window*/, int width, int height)
{
    std::cout << "framebuffer size " << width << "*" << height << "\n";
}
