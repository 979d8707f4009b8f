// ombral-import: imports one scene file with Assimp and sends the meshes,
// materials and texture look-ups, with a heartbeat while it works, on its
// standard output (a pipe from the program that spawned it). Run by the
// program for every model, so that a reader that crashes or hangs on a
// malformed file costs the model, not the program.

#include <cstdio>

#include <unistd.h>

#include "content/IsolatedImport.h"

namespace {
constexpr int exitUsage = 2;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCENE_FILE (the result goes to standard output)\n", argv[0]);
        return exitUsage;
    }
    // The result owns the pipe; anything a library prints goes to standard
    // error instead of into it.
    const int result = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return serveImport(argv[1], result);
}
