#pragma once
// How far a model reaches towards the frame's edges at sampled angles of
// its orbit. A point's image lies within a frame edge (at tangent t from
// the view's axis) exactly when its dot product with one direction, fixed
// for that edge and angle, is within t times the camera's distance (plus
// the look-at centre's own product): so the model's largest product in each
// such direction, gathered over its vertices in one pass, is all the fitted
// view needs to frame it over the whole turn, at any distance and centre.
// GL-free.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

struct ModelSphere;

// The camera's axes at one angle of the orbit (looking at the centre, up
// towards +y).
struct TurnAngle {
    glm::dvec3 toCamera{0.0, 0.0, 1.0};  // from the look-at centre, unit
    glm::dvec3 right{1.0, 0.0, 0.0};
    glm::dvec3 up{0.0, 1.0, 0.0};
    glm::dvec3 forward() const { return -toCamera; }
};

// The four frame edges, in the order TurnReach keeps them per angle.
enum class FrameEdge { right, left, top, bottom };
constexpr std::size_t frameEdgeCount = 4;

class TurnReach {
public:
    // `angleCount` angles evenly round the turn from `startAzimuthDegrees`
    // at `elevationDegrees` (directionAt()'s convention), frame edges at
    // `edgeTangent` (the image's half-size over the view distance) either
    // way from the centre.
    TurnReach(double edgeTangent, double elevationDegrees, double startAzimuthDegrees, std::size_t angleCount);

    // One vertex of the model; a point that is not finite is left out.
    void include(const glm::dvec3& point);
    // Every point of a sphere (exactly: its reach in a direction w is the
    // centre's product plus the radius times |w|).
    void includeSphere(const ModelSphere& sphere);

    bool empty() const { return empty_; }
    double edgeTangent() const { return edgeTangent_; }
    const std::vector<TurnAngle>& angles() const { return angles_; }

    // The direction whose product bounds the images on this edge at this
    // angle: w . (p - centre) <= t * distance puts p within the edge.
    glm::dvec3 edgeDirection(std::size_t angle, FrameEdge edge) const;
    // The largest product of any point included with that direction.
    double edgeReach(std::size_t angle, FrameEdge edge) const;
    // The points that gave the largest products (each once): the model's
    // outermost points as the turn sees them.
    std::vector<glm::dvec3> extremePoints() const;
    // The largest product with the view's backward direction (the nearest
    // point's depth is minus this, relative to the camera's plane).
    double nearestReach(std::size_t angle) const;

private:
    std::size_t directionIndex(std::size_t angle, std::size_t slot) const;

    double edgeTangent_;
    std::vector<TurnAngle> angles_;
    // Per angle: the four edges, then the view's backward direction.
    std::vector<glm::dvec3> directions_;
    // The same, one array per axis for the per-vertex loop.
    std::vector<double> directionX_;
    std::vector<double> directionY_;
    std::vector<double> directionZ_;
    std::vector<double> reach_;
    std::vector<glm::dvec3> reachedBy_;  // the point giving each reach
    bool empty_ = true;
};
