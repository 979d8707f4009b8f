/*
 * Calls the key, focus and framebuffer size callbacks directly and checks what they print and what
 * they change in the globals and the active camera. Key tests go through press, which hands
 * keyCallback the shared test window. A test that needs a camera points activeCamera at a local
 * one and sets it back to null before returning, since the global would otherwise outlive the
 * camera.
 */
#include <gtest/gtest.h>

#include "app/Callbacks.h"
#include "app/Globals.h"
#include "camera/Camera.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

class KeyCallback : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // Brightness is a global that keeps its value between tests; the expected texts count from
        // zero.
        brightness = 0.0f;
        glfwSetWindowShouldClose(sharedGlWindow(), GLFW_FALSE);
    }

    // Returns what this one call printed, so an empty string means the key printed nothing.
    std::string press(int key, int action = GLFW_PRESS)
    {
        StdoutCapture output;
        keyCallback(sharedGlWindow(), key, 0, action, 0);
        return output.text();
    }
};

TEST_F(KeyCallback, F6AndF7StepTheBrightnessAndPrintIt)
{
    EXPECT_EQ(press(GLFW_KEY_F6), "Brightness: 0.01\n");
    EXPECT_FLOAT_EQ(brightness, 0.01f);
    EXPECT_EQ(press(GLFW_KEY_F7), "Brightness: 0\n");
    EXPECT_EQ(brightness, 0.0f);
    EXPECT_EQ(press(GLFW_KEY_F7), "Brightness: 0\n") << "no lower than zero";
}

TEST_F(KeyCallback, BrightnessStopsAtItsMaximum)
{
    std::string last;
    // 25 steps of 0.01 would reach 0.25, so the last presses run into the limit. The exact
    // comparison below needs the limit itself, not a sum of steps that rounds close to it.
    for (int pressCount = 0; pressCount < 25; ++pressCount)
        last = press(GLFW_KEY_F6);
    EXPECT_EQ(last, "Brightness: 0.2\n");
    EXPECT_EQ(brightness, maximumBrightness);
    EXPECT_EQ(press(GLFW_KEY_F6), "Brightness: 0.2\n");
}

TEST_F(KeyCallback, RepeatAndReleaseChangeNothing)
{
    for (int key : {GLFW_KEY_F6, GLFW_KEY_F7, GLFW_KEY_F11, GLFW_KEY_SPACE}) {
        for (int action : {GLFW_REPEAT, GLFW_RELEASE}) {
            EXPECT_EQ(press(key, action), "") << "key " << key << " action " << action;
        }
    }
    EXPECT_EQ(brightness, 0.0f);
    EXPECT_FALSE(fullscreen);
}

TEST_F(KeyCallback, OtherKeysDoNotCloseWhileEscapeIsUp)
{
    press(GLFW_KEY_A);
    press(GLFW_KEY_F6, GLFW_RELEASE);
    EXPECT_FALSE(glfwWindowShouldClose(sharedGlWindow()));
}

TEST_F(KeyCallback, F2SwitchesPathAndFreeFlight)
{
    Camera camera(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
    activeCamera = &camera;
    ASSERT_TRUE(camera.followPath);
    press(GLFW_KEY_F2);
    EXPECT_FALSE(camera.followPath);
    press(GLFW_KEY_F2, GLFW_RELEASE);
    EXPECT_FALSE(camera.followPath) << "only the press counts";
    press(GLFW_KEY_F2);
    EXPECT_TRUE(camera.followPath);
    activeCamera = nullptr;
}

TEST_F(KeyCallback, F2IntoFreeFlightPrimesTheMouse)
{
    Camera camera(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
    // The first sample clears firstMouse, so finding it true afterwards shows that the key press
    // set it.
    camera.processMouse(960.0, 540.0);
    activeCamera = &camera;
    press(GLFW_KEY_F2);
    EXPECT_TRUE(camera.firstMouse);
    activeCamera = nullptr;
}

TEST_F(KeyCallback, SpacePrintsThePoseInDefaultStreamFormat)
{
    Camera camera(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
    camera.position = glm::vec3(-17.5f, 21.0f, 32.0f);
    // A stream prints six significant digits by default and drops trailing zeros: 0.123456789
    // becomes 0.123457 and 21.0 becomes 21.
    camera.front = glm::vec3(0.123456789f, -1.0f, 0.5f);
    activeCamera = &camera;
    EXPECT_EQ(press(GLFW_KEY_SPACE), "Position: -17.5,21,32\nDirection: 0.123457,-1,0.5\n");
    activeCamera = nullptr;
}

TEST_F(KeyCallback, F11TogglesFullScreenOnThePrimaryMonitorAtTheConfiguredSize)
{
    // Set before the first press because the window must have this size again after the second.
    screenWidth = 640;
    screenHeight = 480;
    fullscreen = false;
    press(GLFW_KEY_F11);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(glfwGetWindowMonitor(sharedGlWindow()), glfwGetPrimaryMonitor());
    press(GLFW_KEY_F11);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(glfwGetWindowMonitor(sharedGlWindow()), nullptr);
    int width = 0;
    int height = 0;
    glfwGetWindowSize(sharedGlWindow(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST(WindowFocusCallback, TakingTheFocusPrimesTheMouseAndLosingItDoesNot)
{
    Camera camera(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
    // Clears firstMouse first, so that losing the focus can be seen to leave it alone and taking
    // it to set it.
    camera.processMouse(640.0, 360.0);
    activeCamera = &camera;
    windowFocusCallback(nullptr, GLFW_FALSE);
    EXPECT_FALSE(camera.firstMouse);
    windowFocusCallback(nullptr, GLFW_TRUE);
    EXPECT_TRUE(camera.firstMouse);
    activeCamera = nullptr;
    windowFocusCallback(nullptr, GLFW_TRUE); // no camera: nothing to prime
}

TEST(FramebufferSizeCallback, PrintsTheSizeAndChangesNothing)
{
    // Differs from the 800 by 600 passed in, so storing the new size would show.
    screenWidth = 1280;
    screenHeight = 720;
    StdoutCapture output;
    framebufferSizeCallback(nullptr, 800, 600);
    EXPECT_EQ(output.text(), "framebuffer size 800*600\n");
    EXPECT_EQ(screenWidth, 1280u);
    EXPECT_EQ(screenHeight, 720u);
}

} // namespace
