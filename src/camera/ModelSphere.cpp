/*
 * Replaces bounding spheres that cannot be framed and turns orbit angles into unit vectors.
 */
#include "camera/ModelSphere.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degreesToRadians = pi / 180.0;
// The radius of the sphere standing in for one that cannot be framed.
constexpr float fallbackRadius = 1.0f;

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

ModelSphere framableSphere(const ModelSphere& sphere)
{
    const bool framable = finite(sphere.centre) && std::isfinite(sphere.radius) && sphere.radius > 0.0f;
    if (framable)
        return sphere;
    // A bad radius alone keeps the centre, so the unit sphere still stands where the model is.
    return {finite(sphere.centre) ? sphere.centre : glm::vec3(0.0f), fallbackRadius};
}

glm::dvec3 directionAt(double azimuthDegrees, double elevationDegrees)
{
    const double azimuth = azimuthDegrees * degreesToRadians;
    const double elevation = elevationDegrees * degreesToRadians;
    // Azimuth 90 at elevation 0 gives +x; azimuth 0 at elevation 30 gives about (0, 0.5, 0.866).
    return {std::cos(elevation) * std::sin(azimuth), std::sin(elevation), std::cos(elevation) * std::cos(azimuth)};
}
