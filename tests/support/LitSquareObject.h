#pragma once
// A square of side 2 in its own XY plane (facing +Z), placed by transform,
// made of one mesh of a plain material (colours, no maps): it draws in the
// lit pass through the scene program as a model's meshes do, and joins
// both kinds of shadow pass, for tests that light a surface with the
// project's own lights and shadow maps.

#include <glm/glm.hpp>

#include "content/Mesh.h"
#include "scene/SceneObject.h"

class LitSquareObject : public SceneObject {
public:
    // Needs a current GL context (creates the mesh's buffers).
    LitSquareObject(const glm::mat4& transform, const Material& material);

    // Opaque: drawn in the written half only.
    void draw(int firstUnit, Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform,
              int hatchingMode, MeshBlending half) override;
    // Its depth in the scene pass's pre-pass, placed as draw() places it.
    void drawPrepassDepth(Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform) override;
    void drawDepth(Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform) override;
    void drawGeometry(Shader& shader) override;

private:
    glm::mat4 transform;
    Mesh mesh;
};
