#pragma once
// A whole scene file imported through Assimp: its meshes grouped by material,
// the textures and tonal art maps they use, per-mesh frustum culling, the
// meshes split between the scene pass's written and blended halves, and a
// depth-only draw.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "camera/Frustum.h"
#include "content/Material.h"
#include "content/MeshBlending.h"
#include "content/Mesh.h"
#include "content/ModelData.h"
#include "content/Texture.h"
#include "content/TonalArtMap.h"
#include "shaders/Shader.h"

class Model {
public:
    // Imports at once: afterwards the model is complete with all GPU buffers,
    // or empty after an import error (which is printed).
    explicit Model(const std::string& path);
    // Prints the lines the reading met and uploads what it read (unless it
    // was uploaded already), in the current context.
    explicit Model(ModelData data);

    // Draws the visible meshes of one half of the scene pass with their
    // materials; the pass has set the half's blending. Written: the opaque
    // meshes whose output has alpha 1. Blended: the opaque meshes whose
    // output may have alpha below 1 (objectAlpha below 1, or a diffuse map
    // with an alpha channel), then the transparent ones with "alpha" set to
    // their opacity. The caller has set "model" and "alpha" (objectAlpha);
    // objectToWorld is used for culling. Opaque meshes go front to back (by
    // their distance in front of the near plane), so the depth test spares
    // the fragments they hide; each material group stays together, nearest
    // group first, so the material skip holds.
    void draw(Shader& shader, int firstUnit, const FrustumPlanes& planes, const glm::mat4& objectToWorld,
              int hatchingMode, float objectAlpha, MeshBlending half);

    // The depth pre-pass: the visible meshes the written half draws, front
    // to back by the same depth as the scene pass orders them (no material
    // set-up, so no grouping holds the order back). The caller has made the
    // pre-pass program current with "model" set as the scene pass sets it.
    void drawPrepassDepth(const FrustumPlanes& planes, const glm::mat4& objectToWorld, float objectAlpha);

    // Geometry of every opaque, visible, enabled mesh; the caller has made the
    // depth program current with its matrices.
    void drawDepth(const FrustumPlanes& planes, const glm::mat4& objectToWorld) const;

    std::string directory;
    std::vector<Mesh> meshes;
    std::vector<Texture> loadedTextures;
    std::vector<Material> materials;
    std::vector<TonalArtMap> tonalArtMaps;
    // Bound on the units of a material's absent image maps (see
    // absentMapStandIn in Texture.h).
    TextureName absentMaps;

private:
    // Whether an opaque mesh of this material can still let what lies
    // behind it show, so that it must be blended.
    bool mayShowThrough(const Material& material, float objectAlpha) const;

    // A visible opaque mesh and how far in front of the near plane its
    // bounding sphere's centre lies.
    struct DrawEntry {
        std::size_t mesh;
        float depth;
    };
    // A run of entries of one material in drawOrder, and its nearest depth.
    struct DrawGroup {
        std::size_t first;
        std::size_t end;
        float depth;
    };

    bool isCulled(const Mesh& mesh, const FrustumPlanes& planes, const glm::mat4& objectToWorld) const;
    // Fills drawOrder with the visible opaque meshes, front to back within
    // their material groups and the groups front to back, and transparent
    // with every transparent mesh in list order.
    void orderOpaqueMeshes(const FrustumPlanes& planes, const glm::mat4& objectToWorld);

    // Scratch lists of draw, kept to spare an allocation per frame.
    std::vector<DrawEntry> visibleEntries;
    std::vector<DrawEntry> drawOrder;
    std::vector<DrawEntry> prepassOrder;
    std::vector<DrawGroup> drawGroups;
    std::vector<std::size_t> transparent;
};
