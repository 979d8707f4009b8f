/*
 * Checks the command line, the model file and the frame log's path in turn, and starts the demo
 * only when none of them is refused. A refusal prints its reason to stderr and returns 2, while
 * help goes to stdout and returns 0.
 */
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/FrameLog.h"
#include "content/ModelFileCheck.h"

namespace {
constexpr int exitUsage = 2;
}

int main(int argc, char** argv)
{
    // Refused before anything else happens: no window.
    const ViewerCommandLine commandLine = parseViewerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // Tested before help, so a faulty command line that also asks for help is refused.
    if (!commandLine.ok()) {
        std::fprintf(stderr, "ombral: %s (see ombral --help)\n", commandLine.error.c_str());
        return exitUsage;
    }
    if (commandLine.helpRequested) {
        std::fputs(commandLine.helpText.c_str(), stdout);
        return 0;
    }
    // A model that cannot be read is refused before the window opens.
    const std::string& scene = commandLine.options.scene;
    if (!scene.empty()) {
        const std::string problem = modelFileProblem(scene);
        if (!problem.empty()) {
            std::fprintf(stderr, "ombral: %s\n", modelRefusal(scene, problem).c_str());
            return exitUsage;
        }
    }
    // Stays null when no log path is given; the pointer is handed on to runDemo either way.
    std::unique_ptr<std::ofstream> frameLog;
    if (const std::string& path = commandLine.options.frameLog; !path.empty()) {
        std::string reason;
        frameLog = openFrameLogFile(path, reason);
        if (!frameLog) {
            std::fprintf(stderr, "ombral: %s\n", frameLogRefusal(path, reason).c_str());
            return exitUsage;
        }
    }
    return runDemo(commandLine.options, std::move(frameLog));
}
