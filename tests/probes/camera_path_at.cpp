// Prints where the camera path stands after the given show seconds, played
// from the start in animation steps (the last one shorter), as
// "x y z lx ly lz" (eye, then look-at point). The end-to-end checks compare
// the viewer's camera with it.

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "camera/CameraPath.h"
#include "render/Scene.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: camera_path_at SECONDS\n");
        return 2;
    }
    const double target = std::atof(argv[1]);
    constexpr double tolerance = 1e-6;
    const double step = animationInterval;
    const long fullSteps = static_cast<long>(std::floor(target / step + tolerance));
    CameraPath path;
    for (long i = 0; i < fullSteps; ++i)
        path.advance(static_cast<float>(step));
    const double remainder = target - static_cast<double>(fullSteps) * step;
    if (remainder > tolerance)
        path.advance(static_cast<float>(remainder));
    const glm::vec3& eye = path.currentPosition();
    const glm::vec3& lookAt = path.currentLookAt();
    std::printf("%.6f %.6f %.6f %.6f %.6f %.6f\n", eye.x, eye.y, eye.z, lookAt.x, lookAt.y, lookAt.z);
    return 0;
}
