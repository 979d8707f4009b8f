#pragma once
// The scripted camera flight: 18 timed control points (eye and look-at point)
// joined by a uniform Catmull-Rom spline, 125 seconds long, ending at rest on
// the last point. GL-free.

#include <vector>

#include <glm/vec3.hpp>

struct ControlPoint {
    glm::vec3 position;    // eye position
    glm::vec3 lookAtPoint; // point the camera looks at
    float time;            // path time in seconds, strictly increasing along the path
};

class CameraPath {
public:
    // Fills the fixed flight and poses the camera on its first point.
    CameraPath();

    // Advances path time by dt seconds and recomputes the pose. The segment
    // moves on by at most one control point per call, so a large step
    // extrapolates past the segment's end and the next call catches up.
    void advance(float dt);

    const std::vector<ControlPoint>& points() const { return points_; }
    float elapsed() const { return elapsed_; }
    unsigned int segment() const { return segment_; }
    const glm::vec3& currentPosition() const { return currentPosition_; }
    const glm::vec3& currentLookAt() const { return currentLookAt_; }

private:
    void interpolate(const ControlPoint& p0, const ControlPoint& p1,
                     const ControlPoint& p2, const ControlPoint& p3);

    std::vector<ControlPoint> points_;
    float elapsed_ = 0.0f;
    unsigned int segment_ = 0;
    glm::vec3 currentPosition_;
    glm::vec3 currentLookAt_;
};
