#include "camera/CameraPath.h"

namespace {

// The demo's flight through the dojo, in scene-file units (y up).
const std::vector<ControlPoint> flightPoints = {
    {{-7.63414f, 3.23881f, -16.278f}, {-5.47063f, 1.66409f, 10.7106f}, 0.0f},
    {{-6.63414f, 3.23881f, -16.278f}, {-5.47063f, 1.66409f, 10.7106f}, 8.0f},
    {{3.41269f, 12.0936f, 4.23739f}, {-5.47063f, 1.66409f, 10.7106f}, 13.0f},
    {{8.02888f, 2.93328f, -15.4621f}, {-5.47063f, 1.66409f, 10.7106f}, 19.0f},
    {{-8.44531f, 2.28574f, -15.5889f}, {-5.47063f, 1.66409f, 10.7106f}, 27.0f},
    {{-3.41136f, 5.41736f, -7.10077f}, {8.10482f, 1.2406f, -1.04137f}, 34.0f},
    {{5.17289f, 8.63793f, 2.36446f}, {8.10482f, 1.2406f, -1.04137f}, 41.0f},
    {{1.65275f, 10.3337f, 10.2752f}, {-5.47063f, 1.66409f, 10.7106f}, 46.0f},
    {{-6.62411f, 3.04661f, 14.1496f}, {-5.10664f, 0.646004f, 11.2775f}, 53.0f},
    {{-8.91817f, 3.40773f, 8.80646f}, {-5.10664f, 0.646004f, 11.2775f}, 60.0f},
    {{-6.58315f, 8.19974f, -3.499f}, {3.84506f, 2.05215f, -1.36958f}, 69.0f},
    {{3.71088f, 0.88015f, -8.08549f}, {9.61775f, 0.318206f, -15.1873f}, 85.0f},
    {{-0.759698f, 0.96414f, -11.8792f}, {-0.656108f, 1.05738f, -15.8346f}, 87.0f},
    {{-8.1087f, 0.333845f, 3.19158f}, {-10.1841f, 0.292815f, -2.10319f}, 90.0f},
    {{-7.80269f, 5.82485f, 14.9532f}, {-3.84778f, 4.67186f, 9.0914f}, 94.0f},
    {{8.27185f, 1.93387f, 5.49416f}, {7.24835f, 1.04258f, 3.43702f}, 105.0f},
    {{5.60984f, 12.4359f, -10.2629f}, {3.59839f, 9.46832f, -6.45386f}, 114.0f},
    {{-7.55806f, 13.4359f, -14.2489f}, {-4.92072f, 10.129f, -9.74077f}, 125.0f},
};

} // namespace

CameraPath::CameraPath()
    : points_(flightPoints),
      currentPosition_(flightPoints.front().position),
      currentLookAt_(flightPoints.front().lookAtPoint)
{
}

void CameraPath::advance(float dt)
{
    const unsigned int count = static_cast<unsigned int>(points_.size());
    const unsigned int last = count - 2; // first point of the final segment

    elapsed_ += dt;

    if (segment_ < last) {
        // Strictly greater: at exactly a control point's time the pose is that
        // point, reached as u = 1 of the segment before it.
        if (elapsed_ > points_[segment_ + 1].time)
            ++segment_;
        const ControlPoint& p1 = points_[segment_];
        const ControlPoint& p2 = points_[segment_ + 1];
        // The first and last points are doubled so the spline reaches them.
        const ControlPoint& p0 = segment_ == 0 ? p1 : points_[segment_ - 1];
        const ControlPoint& p3 = segment_ == last ? p2 : points_[segment_ + 2];
        interpolate(p0, p1, p2, p3);
    } else if (segment_ == last) {
        const ControlPoint& end = points_[count - 1];
        if (elapsed_ > end.time) {
            // The flight is over: rest on the last point from now on.
            segment_ = count - 1;
            currentPosition_ = end.position;
            currentLookAt_ = end.lookAtPoint;
            return;
        }
        interpolate(points_[last - 1], points_[last], end, end);
    }
    // Past the last segment the pose stays where the flight ended.
}

void CameraPath::interpolate(const ControlPoint& p0, const ControlPoint& p1,
                             const ControlPoint& p2, const ControlPoint& p3)
{
    // Not clamped: a step that overshoots p2 extrapolates along the cubic.
    const float u = (elapsed_ - p1.time) / (p2.time - p1.time);
    const float u2 = u * u;
    const float u3 = u2 * u;

    // Uniform Catmull-Rom basis (times 2; halved below).
    const float w0 = -u3 + 2.0f * u2 - u;
    const float w1 = 3.0f * u3 - 5.0f * u2 + 2.0f;
    const float w2 = -3.0f * u3 + 4.0f * u2 + u;
    const float w3 = u3 - u2;

    currentPosition_ = 0.5f * (w0 * p0.position + w1 * p1.position
                               + w2 * p2.position + w3 * p3.position);
    currentLookAt_ = 0.5f * (w0 * p0.lookAtPoint + w1 * p1.lookAtPoint
                             + w2 * p2.lookAtPoint + w3 * p3.lookAtPoint);
}
