#include "content/Model.h"

#include <iostream>

#include "content/BoundingSphere.h"
#include "content/ModelPaths.h"

namespace {

constexpr float opaque = 1.0f;
const std::string alphaUniform = "alpha";

// The model's own texture and tonal-art-map lists: a path is loaded once per
// model, and each new texture path is printed as it is loaded.
class ModelTextures final : public MaterialTextureCatalogue {
public:
    explicit ModelTextures(Model& model) : model(model) {}

    int textureIndex(const std::string& path) override
    {
        for (std::size_t i = 0; i < model.loadedTextures.size(); ++i)
            if (model.loadedTextures[i].path == path)
                return static_cast<int>(i);

        std::cout << path << std::endl;
        model.loadedTextures.emplace_back(path, model.directory);
        return static_cast<int>(model.loadedTextures.size() - 1);
    }

    int tonalArtMapIndex(const std::string& diffusePath) override
    {
        for (std::size_t i = 0; i < model.tonalArtMaps.size(); ++i)
            if (model.tonalArtMaps[i].name == diffusePath)
                return static_cast<int>(i);

        model.tonalArtMaps.emplace_back(tonalArtMapFolder(model.directory, diffusePath), diffusePath);
        return static_cast<int>(model.tonalArtMaps.size() - 1);
    }

private:
    Model& model;
};

}  // namespace

Model::Model(const std::string& path)
    : directory(modelDirectory(path))
{
    ModelTextures textures(*this);
    if (!importMeshes(path, textures, meshes, materials))
        return;
    for (Mesh& mesh : meshes)
        mesh.createBuffers();
}

bool Model::isCulled(const Mesh& mesh, const FrustumPlanes& planes, const glm::mat4& objectToWorld) const
{
    return sphereOutsideFrustum(planes, objectToWorld, mesh.boundingCenter, mesh.boundingRadius);
}

void Model::draw(Shader& shader, int firstUnit, const FrustumPlanes& planes, const glm::mat4& objectToWorld)
{
    shader.use();
    int lastMaterial = -1;
    std::vector<std::size_t> transparent;

    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const Mesh& mesh = meshes[i];
        // Transparent meshes are not culled; they are drawn after all opaque ones.
        if (mesh.material.opacity < opaque) {
            transparent.push_back(i);
            continue;
        }
        // A disabled mesh sets up no material, so it must not count as the
        // last material either.
        if (!mesh.enabled || isCulled(mesh, planes, objectToWorld))
            continue;
        if (mesh.material.id == lastMaterial) {
            // The previous mesh's material set-up is still in force.
            mesh.drawElements();
        } else {
            mesh.draw(shader, loadedTextures, tonalArtMaps, firstUnit);
            lastMaterial = mesh.material.id;
        }
    }

    if (transparent.empty())
        return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const std::size_t i : transparent) {
        shader.setFloat(alphaUniform, meshes[i].material.opacity);
        meshes[i].draw(shader, loadedTextures, tonalArtMaps, firstUnit);
    }
}

void Model::drawDepth(const FrustumPlanes& planes, const glm::mat4& objectToWorld) const
{
    for (const Mesh& mesh : meshes) {
        if (mesh.material.opacity < opaque || isCulled(mesh, planes, objectToWorld) || !mesh.enabled)
            continue;
        mesh.drawElements();
    }
}
