#include <cstdio>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "content/ModelFileCheck.h"

namespace {
constexpr int exitUsage = 2;
}

int main(int argc, char** argv)
{
    // Refused before anything else happens: no window.
    const ViewerCommandLine commandLine = parseViewerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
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
    return runDemo(commandLine.options);
}
