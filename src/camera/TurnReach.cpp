/*
 * Records how far points and spheres extend along a fixed set of directions, five for each sampled
 * angle of a turn. The constructor derives the directions from the camera axes; include and
 * includeSphere then raise the running maximum per direction and note the point that set it. The
 * accessors read these results by angle and slot, so the parallel arrays must keep one shared
 * order.
 */
#include "camera/TurnReach.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "camera/ModelSphere.h"

namespace {

// Per angle: the four edges, then the backward direction.
constexpr std::size_t directionsPerAngle = frameEdgeCount + 1;
constexpr std::size_t backwardSlot = frameEdgeCount;

bool finite(const glm::dvec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The view must not run along the vertical, where forward x up has no length to normalize.
TurnAngle turnAngleAt(double azimuthDegrees, double elevationDegrees)
{
    TurnAngle angle;
    angle.toCamera = directionAt(azimuthDegrees, elevationDegrees);
    // As glm::lookAt builds them: right = forward x up, up = right x forward.
    angle.right = glm::normalize(glm::cross(angle.forward(), glm::dvec3(0.0, 1.0, 0.0)));
    angle.up = glm::cross(angle.right, angle.forward());
    return angle;
}

} // namespace

TurnReach::TurnReach(double edgeTangent, double elevationDegrees, double startAzimuthDegrees, std::size_t angleCount)
    : edgeTangent_(edgeTangent)
{
    const std::size_t count = std::max<std::size_t>(angleCount, 1);
    // Four angles from 45 give 45, 135, 225 and 315; the end of the turn is not sampled twice.
    for (std::size_t i = 0; i < count; ++i)
        angles_.push_back(turnAngleAt(startAzimuthDegrees + 360.0 * static_cast<double>(i) / count, elevationDegrees));
    for (const TurnAngle& angle : angles_) {
        // u = x / depth <= t  <=>  (right - t forward) . (p - eye) <= 0, and
        // p - eye = (p - centre) + distance * forward.
        const glm::dvec3 inward = edgeTangent_ * angle.forward();
        // Pushed in FrameEdge order, with the backward direction last, because directionIndex
        // relies on it. Expanding the inequality above leaves w . (p - centre) <= t * distance, so
        // w itself depends on neither centre nor distance.
        directions_.push_back(angle.right - inward);
        directions_.push_back(-angle.right - inward);
        directions_.push_back(angle.up - inward);
        directions_.push_back(-angle.up - inward);
        directions_.push_back(angle.toCamera);
    }
    // Starting at minus infinity lets the first point count even where its products are negative.
    reach_.assign(directions_.size(), -std::numeric_limits<double>::infinity());
    reachedBy_.assign(directions_.size(), glm::dvec3(0.0));
    directionX_.reserve(directions_.size());
    for (const glm::dvec3& d : directions_) {
        directionX_.push_back(d.x);
        directionY_.push_back(d.y);
        directionZ_.push_back(d.z);
    }
}

void TurnReach::include(const glm::dvec3& point)
{
    // An infinite product would otherwise stay the maximum for good.
    if (!finite(point))
        return;
    empty_ = false;
    // Separate arrays, so that the loop runs several directions at once.
    const std::size_t count = reach_.size();
    const double* x = directionX_.data();
    const double* y = directionY_.data();
    const double* z = directionZ_.data();
    double* reach = reach_.data();
    for (std::size_t i = 0; i < count; ++i) {
        const double product = x[i] * point.x + y[i] * point.y + z[i] * point.z;
        // On a tie the earlier point stays.
        if (product > reach[i]) {
            reach[i] = product;
            reachedBy_[i] = point;
        }
    }
}

void TurnReach::includeSphere(const ModelSphere& sphere)
{
    const glm::dvec3 centre(sphere.centre);
    if (!finite(centre) || !std::isfinite(sphere.radius) || sphere.radius < 0.0f)
        return;
    empty_ = false;
    for (std::size_t i = 0; i < reach_.size(); ++i) {
        const double length = glm::length(directions_[i]);
        const double product = glm::dot(directions_[i], centre) + sphere.radius * length;
        if (product > reach_[i]) {
            reach_[i] = product;
            // The sphere's farthest point along w. For w = (3, 4, 0), radius 2 and centre at the
            // origin, the length is 5, the reach 10 and the point (1.2, 1.6, 0). The length is
            // never zero: edge directions are at least 1 long, the backward one is a unit vector.
            reachedBy_[i] = centre + static_cast<double>(sphere.radius) / length * directions_[i];
        }
    }
}

std::vector<glm::dvec3> TurnReach::extremePoints() const
{
    std::vector<glm::dvec3> points;
    // Until something is included, reachedBy_ holds only placeholder origins.
    if (empty_)
        return points;
    for (const glm::dvec3& point : reachedBy_)
        if (std::find(points.begin(), points.end(), point) == points.end())
            points.push_back(point);
    return points;
}

std::size_t TurnReach::directionIndex(std::size_t angle, std::size_t slot) const
{
    // Five slots per angle: angle 2, slot 1 is entry 11. Nothing checks the range, so angle must
    // be below angles().size().
    return angle * directionsPerAngle + slot;
}

glm::dvec3 TurnReach::edgeDirection(std::size_t angle, FrameEdge edge) const
{
    return directions_[directionIndex(angle, static_cast<std::size_t>(edge))];
}

double TurnReach::edgeReach(std::size_t angle, FrameEdge edge) const
{
    return reach_[directionIndex(angle, static_cast<std::size_t>(edge))];
}

double TurnReach::nearestReach(std::size_t angle) const
{
    // Measured from the world origin: with the look-at centre there, a reach of 2 and a camera
    // distance of 5 put the nearest point at depth 3.
    return reach_[directionIndex(angle, backwardSlot)];
}
