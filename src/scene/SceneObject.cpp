/*
 * Passes each draw, depth and update call on to a node's children, so a whole tree runs from one
 * call on its root. This node adds no transform of its own: children get the parentTransform it
 * was given.
 */
#include "scene/SceneObject.h"

unsigned int objectCounter = 0;

namespace {
const std::string automaticNameSuffix = "_automatic_id";
}

// The counter is raised before it is read, so the first node built is "1_automatic_id".
SceneObject::SceneObject()
    : name(std::to_string(++objectCounter) + automaticNameSuffix)
{
}

void SceneObject::draw(int firstUnit, Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform,
                       int hatchingMode, MeshBlending half)
{
    // The map is unordered, so siblings must not rely on being drawn in a fixed order.
    for (auto& [childName, child] : children)
        child->draw(firstUnit, shader, planes, parentTransform, hatchingMode, half);
}

void SceneObject::drawPrepassDepth(Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform)
{
    for (auto& [childName, child] : children)
        child->drawPrepassDepth(shader, planes, parentTransform);
}

void SceneObject::drawDepth(Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform)
{
    for (auto& [childName, child] : children)
        child->drawDepth(shader, planes, parentTransform);
}

void SceneObject::drawGeometry(Shader& shader)
{
    for (auto& [childName, child] : children)
        child->drawGeometry(shader);
}

void SceneObject::update(double timeStep)
{
    for (auto& [childName, child] : children)
        child->update(timeStep);
}
