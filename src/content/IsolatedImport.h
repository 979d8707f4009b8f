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

#include <ostream>
#include <string>
#include <vector>

#include "content/Material.h"
#include "content/Mesh.h"
#include "content/ModelImport.h"

// How long the child may take: the dojo imports in well under two seconds,
// even under the sanitizers on a loaded machine.
constexpr int importTimeLimitSeconds = 60;

// A started import: the child and the end of its pipe.
class ImportChild {
public:
    // Forks the child, which starts importing path at once.
    explicit ImportChild(std::string path);
    // Ends a child whose result was never taken.
    ~ImportChild();
    ImportChild(const ImportChild&) = delete;
    ImportChild& operator=(const ImportChild&) = delete;

    // As importMeshes, with the child's result. A child that crashes, is
    // killed, or sends no complete result within the time limit (counted
    // from this call) prints one "ERROR::ASSIMP:: " line naming the file and
    // the failure, and the import fails. Only once.
    bool finish(MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes, std::vector<Material>& materials,
                std::ostream& log, int timeLimitSeconds = importTimeLimitSeconds);

private:
    std::string path;
    int pid = -1;       // -1: the fork failed
    int output = -1;    // the pipe's read end
    int startError = 0; // errno of a failed start
};

// Starts and finishes at once.
bool importMeshesIsolated(const std::string& path, MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                          std::vector<Material>& materials, std::ostream& log,
                          int timeLimitSeconds = importTimeLimitSeconds);
