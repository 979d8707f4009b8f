#pragma once
// A viewing volume as six inward-facing planes, with the corner points and
// sizes they were built from. The camera and every spot light keep one; model
// drawing culls mesh bounding spheres against its planes. GL-free.

#include <array>
#include <cstddef>

#include <glm/vec3.hpp>

// The points q with dot(normal, q) + d = 0; normal points into the frustum.
struct FrustumPlane {
    glm::vec3 normal;
    glm::vec3 point;
    float d = 0.0f;
};

// Plane order: top, bottom, left, right, near, far.
enum FrustumPlaneIndex : std::size_t {
    TopPlane = 0,
    BottomPlane,
    LeftPlane,
    RightPlane,
    NearPlane,
    FarPlane,
    FrustumPlaneCount
};

using FrustumPlanes = std::array<FrustumPlane, FrustumPlaneCount>;

// True when the sphere lies wholly on the outer side of one of the planes,
// i.e. dot(normal, centre) + d < -radius for some plane. Spheres inside or
// crossing a plane are not outside. Degenerate planes (a frustum of zero field
// of view has NaN normals) reject nothing, since every comparison with NaN is
// false.
bool sphereOutside(const FrustumPlanes& planes, const glm::vec3& centre, float radius);

class Frustum {
public:
    // Lens of the volume: vertical field of view in degrees, width / height,
    // and the distances of the near and far planes from the eye.
    void setInternals(float fov, float aspect, float nearPlane, float farPlane);

    // Places the volume at eye, looking at lookAt, and rebuilds corners and
    // planes. Needs setInternals first.
    void setFromCamera(const glm::vec3& eye, const glm::vec3& lookAt, const glm::vec3& up);

    // True when dot(normal, point) + d > 0 for every plane.
    bool containsPoint(const glm::vec3& point) const;

    bool sphereOutside(const glm::vec3& centre, float radius) const
    {
        return ::sphereOutside(planes, centre, radius);
    }

    FrustumPlanes planes;

    glm::vec3 nearTopLeft;
    glm::vec3 nearTopRight;
    glm::vec3 nearBottomLeft;
    glm::vec3 nearBottomRight;
    glm::vec3 farTopLeft;
    glm::vec3 farTopRight;
    glm::vec3 farBottomLeft;
    glm::vec3 farBottomRight;

    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float aspectRatio = 0.0f;
    float fieldOfView = 0.0f; // degrees, vertical
    float tanHalfFov = 0.0f;
    float nearHalfWidth = 0.0f;
    float nearHalfHeight = 0.0f;
    float farHalfWidth = 0.0f;
    float farHalfHeight = 0.0f;
};
