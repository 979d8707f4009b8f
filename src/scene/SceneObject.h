#pragma once
// A named node of the scene graph. The base only passes every call on to its
// children; SceneObjectGeometry is the node that actually draws a model.

#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "camera/Frustum.h"
#include "content/MeshBlending.h"
#include "shaders/Shader.h"

// Counts every SceneObject ever built; the count names the newest one.
extern unsigned int objectCounter;

class SceneObject {
public:
    // Named with the incremented objectCounter followed by "_automatic_id".
    SceneObject();
    virtual ~SceneObject() = default;

    // One half of the lit colour pass (the meshes it writes, or those it
    // blends): materials from texture unit firstUnit on, culled against the
    // planes.
    virtual void draw(int firstUnit, Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform,
                      int hatchingMode, MeshBlending half);
    // Depth only, culled, placed as draw() places it: the scene pass's depth
    // pre-pass, for the meshes draw() writes without blending.
    virtual void drawPrepassDepth(Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform);
    // Depth only, culled, for spot-light shadow maps.
    virtual void drawDepth(Shader& shader, const FrustumPlanes& planes, const glm::mat4& parentTransform);
    // Geometry only, not culled, for point-light shadow cube maps.
    virtual void drawGeometry(Shader& shader);
    virtual void update(double timeStep);

    std::string name;
    std::unordered_map<std::string, std::shared_ptr<SceneObject>> children;
};
