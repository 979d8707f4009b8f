/*
 * Opens one hidden GLFW window, makes its context current and loads the GL entry points, once per
 * process. GlTest::SetUp asks for that window before each test, so the first such test pays for
 * the creation.
 */
#include "support/GlTestContext.h"

#include "gl/GlLoader.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {
constexpr int testWindowSize = 256;
// A loaded X server now and then refuses a new context for a moment; try a
// few times before calling the machine unable.
constexpr int creationAttempts = 5;
constexpr auto retryPause = std::chrono::milliseconds(300);

void reportGlfwError(int code, const char* description)
{
    std::fprintf(stderr, "GLFW error %d: %s\n", code, description);
}

GLFWwindow* createTestWindow()
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    return glfwCreateWindow(testWindowSize, testWindowSize, "ombral-test", nullptr, nullptr);
}
}

GLFWwindow* sharedGlWindow()
{
    // The static runs the lambda once and keeps its result, null included, so a failure is not
    // tried again by later tests.
    static GLFWwindow* window = [] () -> GLFWwindow* {
        glfwSetErrorCallback(reportGlfwError);
        GLFWwindow* created = nullptr;
        for (int attempt = 0; attempt < creationAttempts && created == nullptr; ++attempt) {
            if (attempt > 0) {
                // glfwInit does nothing while GLFW is already initialised, so terminating first
                // makes the next attempt start afresh.
                glfwTerminate();
                std::this_thread::sleep_for(retryPause);
            }
            if (glfwInit())
                created = createTestWindow();
        }
        if (created == nullptr)
            return nullptr;
        glfwMakeContextCurrent(created);
        if (!loadGlEntryPoints())
            return nullptr;
        return created;
    }();
    return window;
}

void GlTest::SetUp()
{
    ASSERT_NE(sharedGlWindow(), nullptr) << "no GL 4.4 core context (is DISPLAY set to an Xvfb server?)";
}
