/*
 * Builds a viewing volume and tests spheres and points against it. setInternals turns the lens
 * into half-sizes of the near and far rectangles; setFromCamera uses them to place the eight
 * corners and derives the planes from those. Both tests read only the planes, so a changed lens
 * takes effect at the next setFromCamera.
 */
#include "camera/Frustum.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace {

// Degrees to radians as the rest of the demo converts them (single precision).
constexpr float degreesToRadians = 0.017453292f;

// A plane through b whose normal is the right-handed normal of (c - b, a - b);
// the corner triples below are ordered so that it points inwards.
FrustumPlane planeFromCorners(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    FrustumPlane plane;
    // Swapping a and c would flip the normal outwards. Its unit length makes dot(normal, q) + d a
    // signed distance, which sphereOutside can compare with a radius.
    plane.normal = glm::normalize(glm::cross(c - b, a - b));
    plane.point = b;
    plane.d = -glm::dot(plane.normal, b);
    return plane;
}

} // namespace

bool sphereOutside(const FrustumPlanes& planes, const glm::vec3& centre, float radius)
{
    for (const FrustumPlane& plane : planes) {
        // A sphere past a corner may be out of view yet not wholly behind one plane; it is kept,
        // so culling errs towards drawing.
        if (glm::dot(plane.normal, centre) + plane.d < -radius)
            return true;
    }
    return false;
}

void Frustum::setInternals(float fov, float aspect, float nearPlane, float farPlane)
{
    aspectRatio = aspect;
    fieldOfView = fov;
    nearDistance = nearPlane;
    farDistance = farPlane;

    // With 90 degrees, aspect 2 and near 1, the tangent is 1 and the near half-sizes are 1 high, 2
    // wide.
    const float fovRadians = fov * degreesToRadians;
    tanHalfFov = std::tan(fovRadians * 0.5f);
    nearHalfHeight = nearPlane * tanHalfFov;
    nearHalfWidth = nearHalfHeight * aspect;
    farHalfHeight = farPlane * tanHalfFov;
    farHalfWidth = farHalfHeight * aspect;
}

void Frustum::setFromCamera(const glm::vec3& eye, const glm::vec3& lookAt, const glm::vec3& up)
{
    // Camera axes: Z points backwards, X right, Y up.
    const glm::vec3 z = glm::normalize(eye - lookAt);
    // up must not be parallel to the view line, nor eye equal lookAt, or there is no length to
    // normalize.
    const glm::vec3 x = glm::normalize(glm::cross(up, z));
    const glm::vec3 y = glm::cross(z, x);

    const glm::vec3 nearCentre = eye - z * nearDistance;
    const glm::vec3 farCentre = eye - z * farDistance;

    nearTopLeft = nearCentre + y * nearHalfHeight - x * nearHalfWidth;
    nearTopRight = nearCentre + y * nearHalfHeight + x * nearHalfWidth;
    nearBottomLeft = nearCentre - y * nearHalfHeight - x * nearHalfWidth;
    nearBottomRight = nearCentre - y * nearHalfHeight + x * nearHalfWidth;

    farTopLeft = farCentre + y * farHalfHeight - x * farHalfWidth;
    farTopRight = farCentre + y * farHalfHeight + x * farHalfWidth;
    farBottomLeft = farCentre - y * farHalfHeight - x * farHalfWidth;
    farBottomRight = farCentre - y * farHalfHeight + x * farHalfWidth;

    planes[TopPlane] = planeFromCorners(nearTopRight, nearTopLeft, farTopLeft);
    planes[BottomPlane] = planeFromCorners(nearBottomLeft, nearBottomRight, farBottomRight);
    planes[LeftPlane] = planeFromCorners(nearTopLeft, nearBottomLeft, farBottomLeft);
    planes[RightPlane] = planeFromCorners(nearBottomRight, nearTopRight, farBottomRight);
    planes[NearPlane] = planeFromCorners(nearTopLeft, nearTopRight, nearBottomRight);
    planes[FarPlane] = planeFromCorners(farTopRight, farTopLeft, farBottomLeft);
}

bool Frustum::containsPoint(const glm::vec3& point) const
{
    for (const FrustumPlane& plane : planes) {
        // Written negated so that a NaN plane or point counts as not contained; a point exactly on
        // a plane is not contained either.
        if (!(glm::dot(plane.normal, point) + plane.d > 0.0f))
            return false;
    }
    return true;
}
