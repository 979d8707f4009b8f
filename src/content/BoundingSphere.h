#pragma once
// The sphere around a mesh's vertices that culling tests against the frustum
// planes. GL-free.

#include <vector>

#include <glm/glm.hpp>

#include "camera/Frustum.h"
#include "content/Vertex.h"

struct BoundingSphere {
    glm::vec4 center{0.0f, 0.0f, 0.0f, 1.0f};  // object space, w = 1
    float radius = 0.0f;
};

// Centre = mean of the positions; radius = largest distance from it to a
// position. No vertices give the origin with radius 0.
BoundingSphere boundingSphereOf(const std::vector<Vertex>& vertices);

// True when the sphere, its centre moved by objectToWorld (the radius is not
// scaled), lies wholly outside one of the planes.
bool sphereOutsideFrustum(const FrustumPlanes& planes, const glm::mat4& objectToWorld,
                          const glm::vec4& center, float radius);
