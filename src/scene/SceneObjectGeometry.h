#pragma once
// A scene node that places one shared Model in the world with a transform and
// an opacity factor, and draws it in the colour, depth and geometry passes.

#include <memory>

#include "content/Model.h"
#include "scene/SceneObject.h"

class SceneObjectGeometry : public SceneObject {
public:
    SceneObjectGeometry(std::shared_ptr<Model> model, const glm::mat4& transform);

    // Sets "model" to (extraTransform × transform) × parentTransform and
    // "alpha", then draws the model's half culled with that matrix.
    void draw(int firstUnit, Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform,
              int hatchingMode, MeshBlending half) override;
    // Sets "model" as draw() does, then draws the depth of the meshes draw()
    // writes without blending.
    void drawPrepassDepth(Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform) override;
    // Sets "model" to transform alone; culls with transform × parentTransform.
    void drawDepth(Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform) override;
    // Sets "model" to transform and draws every opaque, enabled mesh, unculled.
    void drawGeometry(Shader& shader) override;

    glm::mat4 transform;
    std::shared_ptr<Model> model;
    glm::mat4 extraTransform{1.0f};  // nothing changes it
    float alpha = 1.0f;              // nothing changes it
};
