#pragma once
// A whole scene file imported through Assimp: its meshes grouped by material,
// the textures and tonal art maps they use, per-mesh frustum culling, a
// separate blended pass for transparent meshes and a depth-only draw.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "camera/Frustum.h"
#include "content/Material.h"
#include "content/Mesh.h"
#include "content/ModelImport.h"
#include "content/Texture.h"
#include "content/TonalArtMap.h"
#include "shaders/Shader.h"

class Model {
public:
    // Imports at once: afterwards the model is complete with all GPU buffers,
    // or empty after an import error (which is printed).
    explicit Model(const std::string& path);

    // Draws every visible mesh with its material, opaque ones first, then the
    // transparent ones blended with "alpha" set to their opacity. The caller
    // has set "model" and "alpha"; objectToWorld is used for culling.
    void draw(Shader& shader, int firstUnit, const FrustumPlanes& planes, const glm::mat4& objectToWorld);

    // Geometry of every opaque, visible, enabled mesh; the caller has made the
    // depth program current with its matrices.
    void drawDepth(const FrustumPlanes& planes, const glm::mat4& objectToWorld) const;

    std::string directory;
    std::vector<Mesh> meshes;
    std::vector<Texture> loadedTextures;
    std::vector<Material> materials;
    std::vector<TonalArtMap> tonalArtMaps;

private:
    bool isCulled(const Mesh& mesh, const FrustumPlanes& planes, const glm::mat4& objectToWorld) const;
};
