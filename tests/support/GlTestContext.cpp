#include "support/GlTestContext.h"

#include "app/GlLoader.h"

namespace {
constexpr int testWindowSize = 256;
}

GLFWwindow* sharedGlWindow()
{
    static GLFWwindow* window = [] () -> GLFWwindow* {
        if (!glfwInit())
            return nullptr;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* created = glfwCreateWindow(testWindowSize, testWindowSize, "ombral-test", nullptr, nullptr);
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
