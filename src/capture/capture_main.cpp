// ombral-capture: plays the show at a fixed time step in a hidden window and
// writes its frames (PNG files, stills or an MP4 video), with a per-pass
// timing table at the end. Starts its own Xvfb when there is no usable
// display.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameLog.h"
#include "gl/Gl.h"
#include "capture/CaptureOptions.h"
#include "capture/CaptureRun.h"
#include "capture/VirtualDisplay.h"
#include "content/ModelFileCheck.h"

namespace {
constexpr int exitUsage = 2;
constexpr int exitFailure = 1;
} // namespace

int main(int argc, char** argv)
{
    const std::string program = "ombral-capture";
    const ParsedOptions parsed = parseCaptureOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), parsed.error.c_str(), program.c_str());
        return exitUsage;
    }
    const CaptureOptions& options = parsed.options;
    if (options.helpRequested) {
        std::fputs(captureUsage(program).c_str(), stdout);
        return 0;
    }

    // A model that cannot be read is refused before any display or window.
    if (!options.scene.empty()) {
        const std::string problem = modelFileProblem(options.scene);
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), modelRefusal(options.scene, problem).c_str());
            return exitUsage;
        }
    }

    std::unique_ptr<std::ofstream> frameLog;
    if (!options.frameLog.empty()) {
        std::string reason;
        frameLog = openFrameLogFile(options.frameLog, reason);
        if (!frameLog) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), frameLogRefusal(options.frameLog, reason).c_str());
            return exitUsage;
        }
    }

    // A DISPLAY that cannot be opened counts as none. A successful glfwInit
    // here stays in force: the window's start-up finds GLFW running.
    std::unique_ptr<VirtualDisplay> display;
    if (!displayConfigured() || !glfwInit()) {
        std::string error;
        display = VirtualDisplay::start(options.width, options.height, error);
        if (!display) {
            std::fprintf(stderr, "%s: no usable DISPLAY and %s\n", program.c_str(), error.c_str());
            return exitFailure;
        }
        std::printf("No usable DISPLAY: rendering on our own Xvfb at %s\n", display->name().c_str());
    }
    return runCapture(options, frameLog.get());
}
