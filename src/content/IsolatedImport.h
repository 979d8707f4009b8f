#pragma once
// Model import in a child process. Assimp's readers are not ours, and some
// malformed scene files make them crash or loop for ever; the program must
// then go on without the model, not die with it. The child imports and
// sends the meshes, the materials and the texture look-ups back through a
// pipe; the look-ups are then made again, in order, on the real catalogue,
// so images are read and lines printed as an import in place would.
//
// The child is a fork without exec: start it while the process has a single
// thread (a lock another thread holds at the fork, in the allocator say,
// would stay locked in the child for ever).

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content/Material.h"
#include "content/Mesh.h"
#include "content/ModelImport.h"

// How long the child may go without a sign of progress before it counts as
// hung. A large scene may take much longer than this on a slow machine: the
// limit is on silence, not on the whole import. Assimp's readers report only
// the start and end of a file, so while a file is parsed the child counts
// the growth of its heap as progress (a parser builds its document as it
// goes; the readers that hang here loop or wait without allocating).
constexpr int importSilenceLimitSeconds = 60;
// How often the child says that it moved on since it last said so.
constexpr int importBeatMilliseconds = 250;

// What the child runs: importMeshes, unless a test stands in for it.
using ChildImport = std::function<bool(const std::string& path, MaterialTextureCatalogue& textures,
                                       std::vector<Mesh>& meshes, std::vector<Material>& materials,
                                       std::ostream& log, const ImportProgress& progress)>;

// A started import: the child and the end of its pipe.
class ImportChild {
public:
    // Forks the child, which starts importing path at once.
    explicit ImportChild(std::string path, const ChildImport& import = importMeshes);
    // Ends a child whose result was never taken.
    ~ImportChild();
    ImportChild(const ImportChild&) = delete;
    ImportChild& operator=(const ImportChild&) = delete;

    // As importMeshes, with the child's result. A child that crashes, is
    // killed, or goes silent (no progress and no result) for the limit,
    // prints one "ERROR::ASSIMP:: " line naming the file and the failure,
    // and the import fails. Only once.
    bool finish(MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes, std::vector<Material>& materials,
                std::ostream& log, int silenceLimitSeconds = importSilenceLimitSeconds);

    // Ends the child at once, from any thread: a finish() waiting for it
    // returns false without waiting any longer (its line says the import
    // was abandoned). For a program that stops before it needs the model.
    void abandon();

private:
    std::string path;
    int pid = -1;       // -1: the fork failed
    int output = -1;    // the pipe's read end
    int startError = 0; // errno of a failed start
    // A pipe: abandon() writes to its write end, finish() watches its read end.
    int abandonSignal[2] = {-1, -1};
};

// Starts and finishes at once.
bool importMeshesIsolated(const std::string& path, MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                          std::vector<Material>& materials, std::ostream& log,
                          int silenceLimitSeconds = importSilenceLimitSeconds);
