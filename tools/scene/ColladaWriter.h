#pragma once
// Writes meshes and materials as a COLLADA 1.4.1 document the way Assimp 5.2
// reads it: one geometry and one node per mesh, identity node transforms,
// vertices in final file coordinates (Z up), phong effects whose textures
// come through sampler/surface parameters, normal maps as FCOLLADA bump
// extras and transparency as an A_ONE opacity.

#include <string>
#include <vector>

#include "scene/Materials.h"
#include "scene/MeshPart.h"

// World (y up) to file (z up): the demo places the file with a -90 degree turn
// about x, which carries file (x, y, z) to world (x, z, -y).
glm::vec3 worldToFile(glm::vec3 world);

// The whole document as text. Materials are written in the given order;
// every part's material must be among them.
std::string colladaDocument(const std::vector<MaterialSpec>& materials, const std::vector<MeshPart>& parts);

// Writes the document to `path` through a temporary file, so that a crash never
// leaves a half-written scene that looks up to date.
bool writeCollada(const std::string& path, const std::vector<MaterialSpec>& materials,
                  const std::vector<MeshPart>& parts);
