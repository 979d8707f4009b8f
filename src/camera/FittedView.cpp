#include "camera/FittedView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degreesToRadians = pi / 180.0;

// The sphere's image has this share of the frame's smaller half-extent as
// its radius: the whole model with room around it, as a subject shown on
// its own. The bounding sphere, centred on the vertices' mean, is already
// looser than most models, so they show a little smaller still.
constexpr double frameShare = 0.45;

// The planes stand this far beyond the sphere (in radii): the sphere and
// the transformed vertices are both rounded to float.
constexpr double depthMargin = 1.1;

// Never nearer than this many radii (twice the margin), so the near plane
// stays in front of the sphere by a margin radius even for a field of view
// so wide that framing alone would bring the camera inside it.
constexpr double minimumDistance = 2.0 * depthMargin;

// The far plane lies this many times beyond the sphere's far side. The
// contour and combine passes read 1 - depth as the inverse of the view
// distance, taking the far plane as infinite; at this reach that reading
// is off by less than 7 % at the model's back, where a far plane hugging
// the sphere would make it diverge (and ink every small step there).
constexpr double farReach = 16.0;

// Near = distance - margin radius, far as above: with the camera at least
// minimumDistance away, far / near is at most farReach * (minimumDistance +
// depthMargin) / (minimumDistance - depthMargin) = 48 at any size, so the
// near plane never needs pulling up to a share of far. A 24-bit depth
// buffer then steps by about 2^-24 of the view distance at the near plane
// and 48 * 2^-24 (3e-6) at the far plane: surfaces a ten-thousandth of the
// model apart never fight. The ratio depends only on the framing's shape,
// which is why a 0.004-unit part and a 40 000-unit terrain draw alike.
constexpr double largestDepthRatio = farReach * (minimumDistance + depthMargin) / (minimumDistance - depthMargin);
static_assert(largestDepthRatio <= 10000.0, "a 24-bit depth buffer needs far / near within 10 000");

// Stand-ins for values that cannot be framed.
constexpr float fallbackRadius = 1.0f;
constexpr double fallbackFieldOfView = 85.0;  // degrees, the show's
constexpr double fallbackAspect = 1.0;
constexpr double narrowestFieldOfView = 1.0;  // degrees
constexpr double widestFieldOfView = 170.0;

// Straight up or down the orbit has no heading and the world-up view
// degenerates; Camera keeps its pitch within the same bound.
constexpr double steepestElevation = 85.0;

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
    return {finite(sphere.centre) ? sphere.centre : glm::vec3(0.0f), fallbackRadius};
}

glm::dvec3 directionAt(double azimuthDegrees, double elevationDegrees)
{
    const double azimuth = azimuthDegrees * degreesToRadians;
    const double elevation = elevationDegrees * degreesToRadians;
    return {std::cos(elevation) * std::sin(azimuth), std::sin(elevation), std::cos(elevation) * std::cos(azimuth)};
}

FittedOrbit fitOrbit(const ModelSphere& sphere, float fieldOfViewDegrees, float aspect, const OrbitSettings& settings)
{
    const ModelSphere framed = framableSphere(sphere);
    FittedOrbit orbit;
    orbit.centre = glm::dvec3(framed.centre);
    orbit.radius = framed.radius;

    double fieldOfView = fieldOfViewDegrees;
    if (!std::isfinite(fieldOfView) || fieldOfView <= 0.0 || fieldOfView >= 180.0)
        fieldOfView = fallbackFieldOfView;
    fieldOfView = std::clamp(fieldOfView, narrowestFieldOfView, widestFieldOfView);
    const double frameAspect = std::isfinite(aspect) && aspect > 0.0f ? static_cast<double>(aspect) : fallbackAspect;

    // The sphere's outline seen from distance d is the circle of angular
    // radius asin(r / d); its image has radius tan of that, against
    // tan(half field of view) for the frame's half-height. The narrower of
    // the two directions decides.
    const double halfHeight = std::tan(0.5 * fieldOfView * degreesToRadians);
    const double halfExtent = halfHeight * std::min(1.0, frameAspect);
    const double outlineAngle = std::atan(frameShare * halfExtent);
    const double framedDistance = orbit.radius / std::sin(outlineAngle);
    orbit.distance = std::max(framedDistance, minimumDistance * orbit.radius);

    orbit.farPlane = farReach * (orbit.distance + depthMargin * orbit.radius);
    orbit.nearPlane = orbit.distance - depthMargin * orbit.radius;

    orbit.elevationDegrees = std::isfinite(settings.elevationDegrees)
                                 ? std::clamp(settings.elevationDegrees, -steepestElevation, steepestElevation)
                                 : OrbitSettings{}.elevationDegrees;
    orbit.startAzimuthDegrees =
        std::isfinite(settings.startAzimuthDegrees) ? settings.startAzimuthDegrees : OrbitSettings{}.startAzimuthDegrees;
    orbit.secondsPerTurn = std::isfinite(settings.secondsPerTurn) ? settings.secondsPerTurn : 0.0;
    return orbit;
}

CameraPose orbitPoseAt(const FittedOrbit& orbit, double seconds)
{
    // Only the time within the current turn counts, so long runs keep
    // their precision and whole turns land exactly on the start.
    double turned = 0.0;
    if (orbit.secondsPerTurn > 0.0 && std::isfinite(seconds))
        turned = std::fmod(seconds, orbit.secondsPerTurn) / orbit.secondsPerTurn;
    const double azimuth = orbit.startAzimuthDegrees + 360.0 * turned;
    const glm::dvec3 position = orbit.centre + orbit.distance * directionAt(azimuth, orbit.elevationDegrees);

    CameraPose pose;
    pose.position = glm::vec3(position);
    pose.target = glm::vec3(orbit.centre);
    pose.up = glm::vec3(0.0f, 1.0f, 0.0f);
    pose.nearPlane = static_cast<float>(orbit.nearPlane);
    pose.farPlane = static_cast<float>(orbit.farPlane);
    return pose;
}
