// processKeyboard against a real GLFW window: W/A/S/D are held with real X
// key events (xdotool sends them to the hidden test window) and polled
// through glfwGetKey, as in the running demo.

#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "camera/Camera.h"
#include "support/GlTestContext.h"

// Last: it pulls in Xlib and its macros. Gives the X window id to send keys to.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace {

// Upper bound on event polls while waiting for the X server to deliver a key
// event; delivery normally takes one or two.
constexpr int maxPollsForKeyEvent = 500;
constexpr auto pollPause = std::chrono::milliseconds(5);

class CameraKeyboardTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        window = sharedGlWindow();
    }
    void TearDown() override
    {
        // Leave no key held for the next test.
        setKey("w", GLFW_KEY_W, false);
        setKey("a", GLFW_KEY_A, false);
        setKey("s", GLFW_KEY_S, false);
        setKey("d", GLFW_KEY_D, false);
    }

    void sendKey(const char* action, const char* key)
    {
        const std::string command = std::string("xdotool ") + action + " --window "
                                    + std::to_string(glfwGetX11Window(window)) + " " + key
                                    // xdotool warns that Xvfb has no focused window
                                    + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Holds (or releases) a key and polls events until GLFW has seen it.
    void setKey(const char* key, int glfwKey, bool held)
    {
        sendKey(held ? "keydown" : "keyup", key);
        const int wanted = held ? GLFW_PRESS : GLFW_RELEASE;
        for (int poll = 0; poll < maxPollsForKeyEvent && glfwGetKey(window, glfwKey) != wanted; ++poll) {
            glfwPollEvents();
            std::this_thread::sleep_for(pollPause);
        }
        ASSERT_EQ(glfwGetKey(window, glfwKey), wanted) << "key " << key << " not delivered";
    }

    // A free-flight camera looking slightly up.
    static void startFreeFlight(Camera& camera)
    {
        camera.followPath = false;
        camera.pitch = 20.0f;
        camera.update(0.0f);
    }

    GLFWwindow* window = nullptr;
    float deltaTime = 0.0f;  // handed to processKeyboard
};

TEST_F(CameraKeyboardTest, HeldWFliesTwelveUnitsAlongFrontInOneSecond)
{
    Camera camera(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
    startFreeFlight(camera);
    const glm::vec3 start = camera.position;

    setKey("w", GLFW_KEY_W, true);
    deltaTime = 1.0f;
    camera.processKeyboard(window, deltaTime);

    const glm::vec3 moved = camera.position - start;
    EXPECT_NEAR(glm::length(moved), 12.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(moved, camera.front), 12.0f, 1e-4f);

    // Released: the next frame stays put.
    setKey("w", GLFW_KEY_W, false);
    const glm::vec3 afterW = camera.position;
    camera.processKeyboard(window, deltaTime);
    EXPECT_EQ(camera.position, afterW);
}

TEST_F(CameraKeyboardTest, HeldDStrafesRightByDeltaTime)
{
    Camera camera(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
    startFreeFlight(camera);
    const glm::vec3 start = camera.position;
    const glm::vec3 right = glm::normalize(glm::cross(camera.front, camera.up));

    setKey("d", GLFW_KEY_D, true);
    deltaTime = 0.5f;
    camera.processKeyboard(window, deltaTime);

    const glm::vec3 moved = camera.position - start;
    EXPECT_NEAR(glm::dot(moved, right), 6.0f, 1e-4f);
    EXPECT_NEAR(glm::length(moved), 6.0f, 1e-4f);
}

TEST_F(CameraKeyboardTest, HeldWAndSCancelOut)
{
    Camera camera(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
    startFreeFlight(camera);
    const glm::vec3 start = camera.position;

    setKey("w", GLFW_KEY_W, true);
    setKey("s", GLFW_KEY_S, true);
    deltaTime = 1.0f;
    camera.processKeyboard(window, deltaTime);

    EXPECT_NEAR(glm::length(camera.position - start), 0.0f, 1e-5f);
}

TEST_F(CameraKeyboardTest, PathModeIgnoresTheKeys)
{
    Camera camera(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
    const glm::vec3 start = camera.position;

    setKey("w", GLFW_KEY_W, true);
    deltaTime = 1.0f;
    camera.processKeyboard(window, deltaTime);

    EXPECT_EQ(camera.position, start);
}

} // namespace
