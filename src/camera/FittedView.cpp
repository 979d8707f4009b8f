#include "camera/FittedView.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degreesToRadians = pi / 180.0;

// The turn is sampled every 5 degrees. Between two samples the largest
// image grows by a few per cent at most (framedShare leaves the frame's
// edge far beyond that) and the nearest point comes nearer by well under
// nearMargin.
constexpr std::size_t turnSamples = 72;

// No point of the model comes nearer the camera than this many radii at a
// sampled angle: a thin model framed by its image alone could otherwise
// pass right by the lens (a wide field of view lets the image of a point
// near the view's axis stay small however near it is).
constexpr double nearestRadii = 0.3;

// The near plane stands this far (in radii) before the nearest point at a
// sampled angle, for the angles between.
constexpr double nearMargin = 0.1;

// Passes that centre the images up and down when the sides decide the
// distance: each leaves a small share of the previous offset.
constexpr int centringPasses = 4;

// The far plane's reach beyond the sphere, and the near plane's exact bound
// when the camera is outside the sphere: this many radii beyond it (the
// sphere and the transformed vertices are both rounded to float).
constexpr double depthMargin = 1.1;

// The far plane lies this many times beyond the sphere's far side. The
// contour and combine passes read 1 - depth as the inverse of the view
// distance, taking the far plane as infinite; at this reach that reading
// is off by less than 7 % at the model's back, where a far plane hugging
// the sphere would make it diverge (and ink every small step there).
constexpr double farReach = 16.0;

// The near plane is never nearer than nearestRadii - nearMargin radii (and
// the sphere's near side less the margin when that is further), the far
// plane farReach times the sphere's far side plus the margin (depths along
// the view): far / near is largest where the two bounds of the near plane
// meet, farReach * (nearest + 2 margins) / nearest = 192 at any size. A 24-bit
// depth buffer then steps by at most 192 * 2^-24 (1e-5) of the view
// distance: surfaces a ten-thousandth of the model apart never fight. The
// ratio depends only on the framing's shape, which is why a 0.004-unit
// part and a 40 000-unit terrain draw alike.
constexpr double nearPlaneFloor = nearestRadii - nearMargin;
constexpr double largestDepthRatio = farReach * (nearPlaneFloor + 2.0 * depthMargin) / nearPlaneFloor;
static_assert(largestDepthRatio <= 10000.0, "a 24-bit depth buffer needs far / near within 10 000");

// Stand-ins for values that cannot be framed.
constexpr double fallbackFieldOfView = 85.0;  // degrees, the show's
constexpr double fallbackAspect = 1.0;
constexpr double narrowestFieldOfView = 1.0;  // degrees
constexpr double widestFieldOfView = 170.0;

// Straight up or down the orbit has no heading and the world-up view
// degenerates; Camera keeps its pitch within the same bound.
constexpr double steepestElevation = 85.0;

struct FrameShape {
    double fieldOfViewDegrees;
    double aspect;
};

FrameShape framableFrame(float fieldOfViewDegrees, float aspect)
{
    double fieldOfView = fieldOfViewDegrees;
    if (!std::isfinite(fieldOfView) || fieldOfView <= 0.0 || fieldOfView >= 180.0)
        fieldOfView = fallbackFieldOfView;
    fieldOfView = std::clamp(fieldOfView, narrowestFieldOfView, widestFieldOfView);
    const double frameAspect = std::isfinite(aspect) && aspect > 0.0f ? static_cast<double>(aspect) : fallbackAspect;
    return {fieldOfView, frameAspect};
}

OrbitSettings framableSettings(const OrbitSettings& settings)
{
    OrbitSettings framable;
    framable.elevationDegrees = std::isfinite(settings.elevationDegrees)
                                    ? std::clamp(settings.elevationDegrees, -steepestElevation, steepestElevation)
                                    : OrbitSettings{}.elevationDegrees;
    framable.startAzimuthDegrees =
        std::isfinite(settings.startAzimuthDegrees) ? settings.startAzimuthDegrees : OrbitSettings{}.startAzimuthDegrees;
    framable.secondsPerTurn = std::isfinite(settings.secondsPerTurn) ? settings.secondsPerTurn : 0.0;
    return framable;
}

// The distance at which every point stays within `edges` of the frame at
// every sampled angle, looking at `centre`.
double distanceWithin(const TurnReach& reach, const glm::dvec3& centre, std::initializer_list<FrameEdge> edges)
{
    double distance = -std::numeric_limits<double>::infinity();
    for (std::size_t angle = 0; angle < reach.angles().size(); ++angle)
        for (FrameEdge edge : edges)
            distance = std::max(distance, (reach.edgeReach(angle, edge) - glm::dot(reach.edgeDirection(angle, edge), centre))
                                              / reach.edgeTangent());
    return distance;
}

// The distance at which no point comes nearer than `nearest`.
double distanceBeyond(const TurnReach& reach, const glm::dvec3& centre, double nearest)
{
    double distance = -std::numeric_limits<double>::infinity();
    for (std::size_t angle = 0; angle < reach.angles().size(); ++angle) {
        const TurnAngle& a = reach.angles()[angle];
        distance = std::max(distance, nearest + reach.nearestReach(angle) - glm::dot(a.toCamera, centre));
    }
    return distance;
}

// The nearest point's view depth over the sampled angles.
double nearestDepth(const TurnReach& reach, const glm::dvec3& centre, double distance)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t angle = 0; angle < reach.angles().size(); ++angle) {
        const TurnAngle& a = reach.angles()[angle];
        nearest = std::min(nearest, distance - reach.nearestReach(angle) + glm::dot(a.toCamera, centre));
    }
    return nearest;
}

// The look-at centre on the vertical through `axis` at which the images'
// top and bottom over the turn need the same distance to lie within the
// frame: the model centred up and down. Raising the centre by y lowers a
// top bound's need by the same amount at every angle (its direction's
// height, the same all round the turn) and a bottom bound's by another:
// the two meet at one height.
glm::dvec3 verticallyCentred(const TurnReach& reach, const glm::dvec3& axis)
{
    const auto heightFree = [&](std::size_t angle, FrameEdge edge) {
        const glm::dvec3 w = reach.edgeDirection(angle, edge);
        return reach.edgeReach(angle, edge) - (w.x * axis.x + w.z * axis.z);
    };
    double top = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    for (std::size_t angle = 0; angle < reach.angles().size(); ++angle) {
        top = std::max(top, heightFree(angle, FrameEdge::top));
        bottom = std::max(bottom, heightFree(angle, FrameEdge::bottom));
    }
    // top - topRise * y = bottom - bottomRise * y; topRise - bottomRise is
    // twice the camera's up's height, cos(elevation) > 0.
    const double topRise = reach.edgeDirection(0, FrameEdge::top).y;
    const double bottomRise = reach.edgeDirection(0, FrameEdge::bottom).y;
    return {axis.x, (top - bottom) / (topRise - bottomRise), axis.z};
}

// The highest and lowest image (as tangents up from the view's axis) of the
// reach's extreme points (as it gives them) over the sampled angles, looking at `centre` from
// `distance`.
std::pair<double, double> imageHeights(const TurnReach& reach, const std::vector<glm::dvec3>& extremePoints,
                                       const glm::dvec3& centre, double distance)
{
    double highest = -std::numeric_limits<double>::infinity();
    double lowest = std::numeric_limits<double>::infinity();
    for (const TurnAngle& angle : reach.angles())
        for (const glm::dvec3& point : extremePoints) {
            const glm::dvec3 offset = point - centre;
            const double v = glm::dot(angle.up, offset) / (distance + glm::dot(angle.forward(), offset));
            highest = std::max(highest, v);
            lowest = std::min(lowest, v);
        }
    return {highest, lowest};
}


} // namespace

TurnReach turnReachFor(float fieldOfViewDegrees, float aspect, const OrbitSettings& settings)
{
    const FrameShape frame = framableFrame(fieldOfViewDegrees, aspect);
    const OrbitSettings framable = framableSettings(settings);
    // The frame's smaller half-extent as a tangent: the half-height's, or
    // the half-width's in a frame taller than wide.
    const double halfHeight = std::tan(0.5 * frame.fieldOfViewDegrees * degreesToRadians);
    const double halfExtent = halfHeight * std::min(1.0, frame.aspect);
    return TurnReach(framedShare * halfExtent, framable.elevationDegrees, framable.startAzimuthDegrees, turnSamples);
}

FittedOrbit fitOrbit(const ModelSphere& sphere, const TurnReach& given, const OrbitSettings& settings)
{
    const ModelSphere framed = framableSphere(sphere);
    TurnReach reach = given;
    if (reach.empty())
        reach.includeSphere(framed);
    const OrbitSettings framable = framableSettings(settings);

    FittedOrbit orbit;
    orbit.radius = framed.radius;
    const glm::dvec3 sphereCentre(framed.centre);
    const auto fittedDistance = [&](const glm::dvec3& centre) {
        const double framedDistance =
            distanceWithin(reach, centre, {FrameEdge::right, FrameEdge::left, FrameEdge::top, FrameEdge::bottom});
        return std::max(framedDistance, distanceBeyond(reach, centre, nearestRadii * orbit.radius));
    };
    orbit.centre = verticallyCentred(reach, sphereCentre);
    // When the sides (or the nearest point) decide the distance, the top and
    // bottom have room: the images' extremes, measured at that distance,
    // centre them. Raising the centre lowers an image by cos(elevation) of
    // the rise over its depth.
    const std::vector<glm::dvec3> extremePoints = reach.extremePoints();
    const double rise = reach.angles().front().up.y;
    for (int pass = 0; pass < centringPasses; ++pass) {
        const double distance = fittedDistance(orbit.centre);
        const auto [highest, lowest] = imageHeights(reach, extremePoints, orbit.centre, distance);
        orbit.centre.y += 0.5 * (highest + lowest) * distance / rise;
    }
    orbit.distance = fittedDistance(orbit.centre);

    // The sphere's centre lies at this view depth all round the turn (the
    // axis passes through it).
    const TurnAngle& start = reach.angles().front();
    const double sphereDepth = orbit.distance + glm::dot(start.forward(), sphereCentre - orbit.centre);
    orbit.farPlane = farReach * (sphereDepth + depthMargin * orbit.radius);
    orbit.nearPlane = std::max(nearestDepth(reach, orbit.centre, orbit.distance) - nearMargin * orbit.radius,
                               sphereDepth - depthMargin * orbit.radius);

    orbit.elevationDegrees = framable.elevationDegrees;
    orbit.startAzimuthDegrees = framable.startAzimuthDegrees;
    orbit.secondsPerTurn = framable.secondsPerTurn;
    return orbit;
}

FittedOrbit fitOrbit(const ModelSphere& sphere, float fieldOfViewDegrees, float aspect, const OrbitSettings& settings)
{
    TurnReach reach = turnReachFor(fieldOfViewDegrees, aspect, settings);
    reach.includeSphere(framableSphere(sphere));
    return fitOrbit(sphere, reach, settings);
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
