// Switching to free flight while frames are slow, in a real X window. A slow
// frame means every X event since the last frame (the window's focus, GLFW's
// own pointer warps, the F2 press, mouse motion) is handled in one poll
// before the frame's single cursor sample. The window is made as the demo
// makes it (visible, under the pointer, cursor disabled before the first
// poll) and the keys and pointer motion come through the X test extension.
// Each test has an X server of its own, started as the demo's machine has
// it: a 1920 x 1080 screen with the pointer at its centre and no window
// manager, so the pointer and the focus are nobody else's.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/Callbacks.h"
#include "app/Globals.h"
#include "camera/Camera.h"
#include "gl/Gl.h"

// Last: it pulls in Xlib and its macros.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

extern char** environ;

namespace {

// The demo's window on the screen: its centre (640, 360) is 320 x 180
// pixels from the screen's centre (960, 540), where the pointer starts.
constexpr int windowWidth = 1280;
constexpr int windowHeight = 720;
// A frame as slow as a loaded two-core machine draws one.
constexpr float slowFrameSeconds = 0.25f;
// Free flight starts looking down -z (yaw -90, pitch 0).
const glm::vec3 freeFlightStartFront{0.0f, 0.0f, -1.0f};
constexpr float directionTolerance = 1e-4f;
// Bounds on waiting for the X server: it answers within a few polls.
constexpr int maxChecksForEvent = 400;
constexpr auto checkPause = std::chrono::milliseconds(5);
constexpr int maxReadsForDisplay = 100;
constexpr auto displayReadPause = std::chrono::milliseconds(50);

// An Xvfb of the test's own; DISPLAY names it while it runs.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int displayPipe[2];
        if (pipe(displayPipe) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, displayPipe[1], displayFd);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* arguments[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"),
                             const_cast<char*>("3"), const_cast<char*>("-screen"), const_cast<char*>("0"),
                             const_cast<char*>("1920x1080x24"), const_cast<char*>("-nolisten"),
                             const_cast<char*>("tcp"), nullptr};
        const bool started = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, arguments, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(displayPipe[1]);
        if (started)
            display_ = readDisplayNumber(displayPipe[0]);
        close(displayPipe[0]);
        if (!display_.empty())
            setenv("DISPLAY", display_.c_str(), 1);
    }
    ~PrivateXServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool running() const { return !display_.empty(); }

private:
    static constexpr int displayFd = 3;

    // Xvfb writes its display number and a newline once it accepts clients.
    static std::string readDisplayNumber(int fd)
    {
        std::string number;
        for (int read = 0; read < maxReadsForDisplay; ++read) {
            char byte = 0;
            const ssize_t got = ::read(fd, &byte, 1);
            if (got == 1 && byte == '\n')
                return ":" + number;
            if (got == 1)
                number += byte;
            else if (got == 0 || errno != EINTR)
                return "";
        }
        return "";
    }

    pid_t pid_ = -1;
    std::string display_;
};

// Whether an event the predicate looks for has reached Xlib's queue.
struct WantedEvent {
    int type;
    int x; // for MotionNotify: the pointer's x in the window; else unused
    bool seen;
};

Bool noteWantedEvent(Display* /*display*/, XEvent* event, XPointer argument)
{
    auto* wanted = reinterpret_cast<WantedEvent*>(argument);
    if (event->type == wanted->type && (event->type != MotionNotify || event->xmotion.x == wanted->x))
        wanted->seen = true;
    // Nothing is taken from the queue: GLFW is to handle every event.
    return False;
}

class FreeFlightSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "Xvfb did not start";
        ASSERT_TRUE(glfwInit());
        // As the demo opens its window; no GL context: only input is checked.
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        window = glfwCreateWindow(windowWidth, windowHeight, "OMBRAL-2018", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
        glfwSetKeyCallback(window, keyCallback);
        glfwSetWindowFocusCallback(window, windowFocusCallback);
        activeCamera = &camera;
    }
    void TearDown() override
    {
        activeCamera = nullptr;
        glfwTerminate();
    }

    // The input and camera part of one demo frame, after its event poll.
    void runFrame()
    {
        camera.processInput(window, slowFrameSeconds);
        camera.update(slowFrameSeconds);
    }

    void xdotool(const std::string& arguments)
    {
        const std::string command = "xdotool " + arguments + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Sends a key press and release to the window (focused, so they go
    // through the X test extension as a keyboard's would).
    void pressKey(const char* key)
    {
        xdotool("key --window " + std::to_string(glfwGetX11Window(window)) + " " + key);
        waitUntilQueued({KeyRelease, 0, false});
    }

    // Waits until the X server's event is in Xlib's queue, unhandled, so the
    // next poll handles it together with everything before it.
    void waitUntilQueued(WantedEvent wanted)
    {
        XEvent unused;
        for (int check = 0; check < maxChecksForEvent && !wanted.seen; ++check) {
            XCheckIfEvent(glfwGetX11Display(), &unused, noteWantedEvent, reinterpret_cast<XPointer>(&wanted));
            if (!wanted.seen)
                std::this_thread::sleep_for(checkPause);
        }
        ASSERT_TRUE(wanted.seen) << "X event " << wanted.type << " not delivered";
    }

    void expectFront(const glm::vec3& expected)
    {
        EXPECT_NEAR(camera.front.x, expected.x, directionTolerance);
        EXPECT_NEAR(camera.front.y, expected.y, directionTolerance);
        EXPECT_NEAR(camera.front.z, expected.z, directionTolerance);
    }

    PrivateXServer server;
    GLFWwindow* window = nullptr;
    Camera camera{85.0f, 16.0f / 9.0f, 0.1f, 120.0f};
};

// The run: the first frame is drawn before any event poll, and F2 is
// pressed while it is drawn, so the window's first poll handles its start-up
// focus changes (GLFW warps the pointer back to where it was, then to the
// window's centre) together with the F2 press.
TEST_F(FreeFlightSwitch, F2DuringTheFirstSlowFrameKeepsTheStartDirection)
{
    runFrame();
    ASSERT_TRUE(camera.followPath);

    pressKey("F2");
    glfwPollEvents();
    ASSERT_FALSE(camera.followPath) << "the F2 press was not handled in the poll after the first frame";
    runFrame();
    expectFront(freeFlightStartFront);

    // The mouse still steers: 100 pixels right turn 5 degrees.
    xdotool("mousemove_relative -- 100 0");
    waitUntilQueued({MotionNotify, windowWidth / 2 + 100, false});
    glfwPollEvents();
    runFrame();
    const float yawRadians = glm::radians(-85.0f);
    expectFront({std::cos(yawRadians), 0.0f, std::sin(yawRadians)});
}

// Focus lost and taken back within one slow frame in free flight (another
// window clicked and this one again): GLFW warps the pointer back to where
// it was when it last took the focus, then to the window's centre.
TEST_F(FreeFlightSwitch, FocusTakenBackDuringASlowFrameKeepsTheDirection)
{
    runFrame();
    pressKey("F2");
    glfwPollEvents();
    ASSERT_FALSE(camera.followPath);
    runFrame();
    runFrame();
    expectFront(freeFlightStartFront);

    Display* display = glfwGetX11Display();
    XSetInputFocus(display, DefaultRootWindow(display), RevertToParent, CurrentTime);
    XSetInputFocus(display, glfwGetX11Window(window), RevertToParent, CurrentTime);
    waitUntilQueued({FocusIn, 0, false});
    glfwPollEvents();
    ASSERT_EQ(glfwGetWindowAttrib(window, GLFW_FOCUSED), GLFW_TRUE);
    runFrame();
    expectFront(freeFlightStartFront);
}

} // namespace
