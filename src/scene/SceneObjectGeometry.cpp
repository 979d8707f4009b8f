/*
 * Draws one model per node and then the node's children. The colour and pre-pass calls hand their
 * world matrix down as the children's parentTransform, and the spot-shadow call hands down its
 * culling matrix. The point-shadow call passes no matrix.
 */
#include "scene/SceneObjectGeometry.h"

SceneObjectGeometry::SceneObjectGeometry(std::shared_ptr<Model> model, const glm::mat4& transform)
    : transform(transform), model(std::move(model))
{
}

void SceneObjectGeometry::draw(int firstUnit, Shader& shader, const FrustumPlanes& planes,
                               const glm::mat4& parentTransform, int hatchingMode, MeshBlending half)
{
    const glm::mat4 world = (extraTransform * transform) * parentTransform;
    // The program must be current before the model issues its draws; children may set the same
    // uniforms again, so this node's model is drawn first.
    shader.use();
    shader.set(drawUniform::model, world);
    shader.set(drawUniform::alpha, alpha);
    // The opacity goes to the model as well as to the uniform, beside the half to draw.
    model->draw(shader, firstUnit, planes, world, hatchingMode, alpha, half);
    for (auto& [childName, child] : children)
        child->draw(firstUnit, shader, planes, world, hatchingMode, half);
}

void SceneObjectGeometry::drawPrepassDepth(Shader& shader, const FrustumPlanes& planes,
                                           const glm::mat4& parentTransform)
{
    // The same product as draw()'s, so both passes place the vertices alike.
    const glm::mat4 world = (extraTransform * transform) * parentTransform;
    shader.use();
    shader.set(drawUniform::model, world);
    model->drawPrepassDepth(planes, world, alpha);
    for (auto& [childName, child] : children)
        child->drawPrepassDepth(shader, planes, world);
}

void SceneObjectGeometry::drawDepth(Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform)
{
    shader.use();
    shader.set(drawUniform::model, transform);
    const glm::mat4 cullTransform = transform * parentTransform;
    model->drawDepth(planes, cullTransform);
    for (auto& [childName, child] : children)
        child->drawDepth(shader, planes, cullTransform);
}

void SceneObjectGeometry::drawGeometry(Shader& shader)
{
    shader.use();
    shader.set(drawUniform::model, transform);
    // Meshes with opacity below 1 are left out, so at 0.99 a mesh already casts no point-light
    // shadow.
    for (const Mesh& mesh : model->meshes)
        if (mesh.material.opacity >= 1.0f && mesh.enabled)
            mesh.drawElements();
    // Leaves no vertex array bound, so later buffer calls cannot change a mesh's.
    glBindVertexArray(0);
    for (auto& [childName, child] : children)
        child->drawGeometry(shader);
}
