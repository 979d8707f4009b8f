#pragma once
// Model import in a child process. Assimp's readers are not ours, and some
// malformed scene files make them crash or loop for ever; the program must
// then go on without the model, not die with it. The child imports and
// sends the meshes, the materials and the texture look-ups back through a
// pipe; the look-ups are then made again, in order, on the real catalogue,
// so images are read and lines printed as an import in place would.

#include <ostream>
#include <string>
#include <vector>

#include "content/Material.h"
#include "content/Mesh.h"
#include "content/ModelImport.h"

// How long the child may take: the dojo imports in well under two seconds,
// even under the sanitizers on a loaded machine.
constexpr int importTimeLimitSeconds = 60;

// As importMeshes. A child that crashes, is killed, or sends no complete
// result within the time limit prints one "ERROR::ASSIMP:: " line naming
// the file and the failure, and the import fails.
bool importMeshesIsolated(const std::string& path, MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                          std::vector<Material>& materials, std::ostream& log,
                          int timeLimitSeconds = importTimeLimitSeconds);
