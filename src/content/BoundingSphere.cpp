/*
 * Builds a mesh's sphere in object space and, for culling, tests a sphere whose centre has been
 * moved to world space.
 */
#include "content/BoundingSphere.h"

#include <cmath>

BoundingSphere boundingSphereOf(const std::vector<Vertex>& vertices)
{
    BoundingSphere sphere;
    // Without vertices the mean would be 0/0; the origin keeps culling sane.
    if (vertices.empty())
        return sphere;

    glm::vec3 sum(0.0f);
    for (const Vertex& vertex : vertices)
        sum += vertex.position;
    const glm::vec3 center = sum / static_cast<float>(vertices.size());
    sphere.center = glm::vec4(center, 1.0f);

    // The sphere holds every vertex but need not be the smallest: x positions 0, 0 and 3 give
    // centre 1 and radius 2.
    double largestDistance = 0.0;
    for (const Vertex& vertex : vertices) {
        const glm::vec3 offset = vertex.position - center;
        largestDistance = std::fmax(largestDistance, std::sqrt(static_cast<double>(glm::dot(offset, offset))));
    }
    sphere.radius = static_cast<float>(largestDistance);
    return sphere;
}

bool sphereOutsideFrustum(const FrustumPlanes& planes, const glm::mat4& objectToWorld,
                          const glm::vec4& center, float radius)
{
    // The centre's w must be 1, or the matrix's translation would not apply fully.
    const glm::vec4 worldCenter = objectToWorld * center;
    return sphereOutside(planes, glm::vec3(worldCenter), radius);
}
