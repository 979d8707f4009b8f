// Stands in for ombral-import where a test needs an import of known pace:
//   stand_in_import PATH STEPS PAUSE_MS finish|hang
// takes STEPS steps of PAUSE_MS each, each reported as progress, then
// either hangs for ever or gives one mesh named "slow", one texture look-up
// and one log line, through the real helper's side of the pipe.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "content/IsolatedImport.h"

namespace {
constexpr int exitUsage = 2;
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PATH STEPS PAUSE_MS finish|hang\n", argv[0]);
        return exitUsage;
    }
    const int steps = std::atoi(argv[2]);
    const std::chrono::milliseconds pause(std::atoi(argv[3]));
    const bool hangsAfterwards = std::string(argv[4]) == "hang";
    const HelperImport import = [=](const std::string&, MaterialTextureCatalogue& textures,
                                    std::vector<Mesh>& meshes, std::vector<Material>&, std::ostream& log,
                                    const ImportProgress& progress) {
        for (int step = 0; step < steps; ++step) {
            std::this_thread::sleep_for(pause);
            progress();
        }
        while (hangsAfterwards)
            std::this_thread::sleep_for(pause);
        textures.textureIndex("img/slow.png");
        meshes.emplace_back(std::vector<Vertex>(3), std::vector<std::uint32_t>{0, 1, 2}, Material{}, "slow");
        log << "slow import done\n";
        return true;
    };
    const int result = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return serveImport(argv[1], result, import);
}
