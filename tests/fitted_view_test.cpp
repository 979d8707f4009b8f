// The fitted orbit around a model's bounding sphere: the whole sphere in the
// frame at the same share for a 0.004-unit part, a unit model and a
// 40 000-unit terrain, the sphere between the near and far planes at every
// angle of the turn, a turn that comes back to its start, and a sane view
// of a sphere that cannot be framed.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "camera/FittedView.h"

namespace {

constexpr double pi = 3.14159265358979323846;

struct Frame {
    float fieldOfView;  // vertical, degrees
    float aspect;
};

// The show's window, a classic monitor, a tall phone-like frame, a narrow lens.
const Frame frames[] = {{85.0f, 16.0f / 9.0f}, {45.0f, 4.0f / 3.0f}, {60.0f, 9.0f / 16.0f}, {20.0f, 1.0f}};

struct Size {
    const char* name;
    ModelSphere sphere;
};

const Size sizes[] = {
    {"part", {{0.01f, 0.002f, -0.003f}, 0.004f}},
    {"unit", {{0.0f, 0.0f, 0.0f}, 1.0f}},
    {"shifted unit", {{-3.0f, 7.5f, 2.0f}, 1.0f}},
    {"terrain", {{12000.0f, -300.0f, 25000.0f}, 40000.0f}},
};

// Points on the sphere seen from `eye`: its outline (where the view rays
// graze it, the extremes of its image) and an even spread over its surface.
std::vector<glm::dvec3> spherePoints(const ModelSphere& sphere, const glm::dvec3& eye)
{
    const glm::dvec3 centre(sphere.centre);
    const double r = sphere.radius;
    std::vector<glm::dvec3> points;

    const glm::dvec3 axis = glm::normalize(centre - eye);
    const double d = glm::length(centre - eye);
    const glm::dvec3 side = glm::normalize(glm::cross(axis, glm::dvec3(0.0, 1.0, 0.0)));
    const glm::dvec3 over = glm::cross(side, axis);
    const glm::dvec3 outlineCentre = centre - axis * (r * r / d);
    const double outlineRadius = r * std::sqrt(1.0 - (r * r) / (d * d));
    for (int i = 0; i < 360; ++i) {
        const double a = 2.0 * pi * i / 360.0;
        points.push_back(outlineCentre + outlineRadius * (std::cos(a) * side + std::sin(a) * over));
    }

    const int spread = 600;
    for (int i = 0; i < spread; ++i) {
        const double y = 1.0 - 2.0 * (i + 0.5) / spread;
        const double ring = std::sqrt(1.0 - y * y);
        const double a = i * pi * (3.0 - std::sqrt(5.0));
        points.push_back(centre + r * glm::dvec3(ring * std::cos(a), y, ring * std::sin(a)));
    }
    return points;
}

struct Measured {
    double imageShare = 0.0;     // largest distance of a point's image from the frame's centre, in smaller half-extents
    double widestX = 0.0;        // largest |x| in normalised device coordinates
    double widestY = 0.0;
    double nearestDepth = std::numeric_limits<double>::max();  // view distance along the axis
    double farthestDepth = 0.0;
};

// Projects the sphere through the pose as the viewer would, in double.
Measured project(const ModelSphere& sphere, const CameraPose& pose, const Frame& frame)
{
    const glm::dvec3 eye(pose.position);
    const glm::dmat4 view = glm::lookAt(eye, glm::dvec3(pose.target), glm::dvec3(pose.up));
    const glm::dmat4 projection = glm::perspective(glm::radians(static_cast<double>(frame.fieldOfView)),
                                                   static_cast<double>(frame.aspect),
                                                   static_cast<double>(pose.nearPlane),
                                                   static_cast<double>(pose.farPlane));
    // The frame's smaller half-extent in units of its half-height.
    const double smallerHalf = std::min(1.0, static_cast<double>(frame.aspect));
    Measured m;
    for (const glm::dvec3& p : spherePoints(sphere, eye)) {
        const glm::dvec4 viewPoint = view * glm::dvec4(p, 1.0);
        const glm::dvec4 clip = projection * viewPoint;
        const glm::dvec3 ndc = glm::dvec3(clip) / clip.w;
        m.widestX = std::max(m.widestX, std::abs(ndc.x));
        m.widestY = std::max(m.widestY, std::abs(ndc.y));
        // In half-heights: x stretched back by the aspect.
        const double fromCentre = std::hypot(ndc.x * frame.aspect, ndc.y);
        m.imageShare = std::max(m.imageShare, fromCentre / smallerHalf);
        m.nearestDepth = std::min(m.nearestDepth, -viewPoint.z);
        m.farthestDepth = std::max(m.farthestDepth, -viewPoint.z);
    }
    return m;
}

} // namespace

TEST(FittedView, TheWholeSphereFillsTheSameShareOfTheFrameAtEverySize)
{
    for (const Frame& frame : frames) {
        double unitShare = 0.0;
        for (const Size& size : sizes) {
            const FittedOrbit orbit = fitOrbit(size.sphere, frame.fieldOfView, frame.aspect);
            const Measured m = project(size.sphere, orbitPoseAt(orbit, 0.0), frame);
            const std::string where = std::string(size.name) + " at " + std::to_string(frame.fieldOfView) + " degrees, aspect " +
                                      std::to_string(frame.aspect);
            EXPECT_GT(orbit.distance, size.sphere.radius) << where << ": camera inside the sphere";
            EXPECT_LT(m.widestX, 1.0) << where;
            EXPECT_LT(m.widestY, 1.0) << where;
            EXPECT_GE(m.imageShare, 0.35) << where;
            EXPECT_LE(m.imageShare, 0.50) << where;
            if (unitShare == 0.0)
                unitShare = m.imageShare;
            EXPECT_NEAR(m.imageShare, unitShare, 1e-4) << where << ": framing depends on size";
            // The planes scale with the model as well.
            EXPECT_NEAR(orbit.nearPlane / orbit.radius, fitOrbit({{}, 1.0f}, frame.fieldOfView, frame.aspect).nearPlane, 1e-6)
                << where;
        }
    }
}

TEST(FittedView, TheSphereLiesBetweenTheNearAndFarPlanesAtEveryAngle)
{
    for (const Frame& frame : frames) {
        for (const Size& size : sizes) {
            const FittedOrbit orbit = fitOrbit(size.sphere, frame.fieldOfView, frame.aspect);
            for (int step = 0; step < 24; ++step) {
                const double seconds = orbit.secondsPerTurn * step / 24.0;
                const CameraPose pose = orbitPoseAt(orbit, seconds);
                const Measured m = project(size.sphere, pose, frame);
                const std::string where = std::string(size.name) + " at " + std::to_string(seconds) + " s";
                ASSERT_GT(pose.nearPlane, 0.0f) << where;
                ASSERT_LE(pose.farPlane / pose.nearPlane, 10000.0f) << where << ": too deep for a 24-bit depth buffer";
                ASSERT_LT(pose.nearPlane, m.nearestDepth) << where << ": the front is clipped";
                ASSERT_GT(pose.farPlane, m.farthestDepth) << where << ": the back is clipped";
                ASSERT_LT(m.widestX, 1.0) << where;
                ASSERT_LT(m.widestY, 1.0) << where;
            }
        }
    }
}

TEST(FittedView, StartsRaisedAtThreeQuartersAndTurnsAnticlockwiseAboutTheVertical)
{
    const ModelSphere sphere{{2.0f, -1.0f, 4.0f}, 3.0f};
    const FittedOrbit orbit = fitOrbit(sphere, 85.0f, 16.0f / 9.0f);
    EXPECT_DOUBLE_EQ(orbit.secondsPerTurn, 20.0);

    struct Case {
        double seconds;
        double azimuth;  // degrees, 0 along +z, growing towards +x
    };
    const Case cases[] = {{0.0, 45.0}, {5.0, 135.0}, {10.0, 225.0}, {15.0, 315.0}, {2.5, 90.0}};
    for (const Case& c : cases) {
        const CameraPose pose = orbitPoseAt(orbit, c.seconds);
        const glm::dvec3 offset = glm::dvec3(pose.position) - glm::dvec3(sphere.centre);
        const double a = c.azimuth * pi / 180.0;
        const double e = 30.0 * pi / 180.0;
        const glm::dvec3 expected = orbit.distance * glm::dvec3(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
        EXPECT_NEAR(glm::length(offset - expected), 0.0, 1e-5 * orbit.distance) << c.seconds << " s";
        EXPECT_EQ(pose.target, sphere.centre);
        EXPECT_EQ(pose.up, glm::vec3(0.0f, 1.0f, 0.0f));
    }
}

TEST(FittedView, WholeTurnsReturnToTheStartPose)
{
    const ModelSphere sphere{{0.5f, 0.25f, -2.0f}, 1.5f};
    for (const double secondsPerTurn : {20.0, 7.3, 61.0}) {
        OrbitSettings settings;
        settings.secondsPerTurn = secondsPerTurn;
        const FittedOrbit orbit = fitOrbit(sphere, 60.0f, 1.5f, settings);
        const CameraPose start = orbitPoseAt(orbit, 0.0);
        for (const int turns : {1, 2, 5, 1000}) {
            const CameraPose later = orbitPoseAt(orbit, turns * secondsPerTurn);
            EXPECT_NEAR(glm::length(glm::dvec3(later.position) - glm::dvec3(start.position)), 0.0, 1e-5 * orbit.distance)
                << turns << " turns of " << secondsPerTurn << " s";
            EXPECT_EQ(later.target, start.target);
            EXPECT_EQ(later.nearPlane, start.nearPlane);
            EXPECT_EQ(later.farPlane, start.farPlane);
        }
        // Half a turn later the camera stands on the other side.
        const CameraPose half = orbitPoseAt(orbit, 0.5 * secondsPerTurn);
        const glm::dvec3 startOffset = glm::dvec3(start.position) - glm::dvec3(sphere.centre);
        const glm::dvec3 halfOffset = glm::dvec3(half.position) - glm::dvec3(sphere.centre);
        EXPECT_NEAR(halfOffset.x, -startOffset.x, 1e-5 * orbit.distance);
        EXPECT_NEAR(halfOffset.y, startOffset.y, 1e-5 * orbit.distance);
        EXPECT_NEAR(halfOffset.z, -startOffset.z, 1e-5 * orbit.distance);
    }
}

TEST(FittedView, ZeroSecondsPerTurnStandsStill)
{
    OrbitSettings settings;
    settings.secondsPerTurn = 0.0;
    const FittedOrbit orbit = fitOrbit({{1.0f, 2.0f, 3.0f}, 2.0f}, 45.0f, 1.0f, settings);
    const CameraPose start = orbitPoseAt(orbit, 0.0);
    for (const double seconds : {3.0, 1e6}) {
        const CameraPose later = orbitPoseAt(orbit, seconds);
        EXPECT_EQ(later.position, start.position);
    }
}

TEST(FittedView, ASphereOrFrameThatCannotBeFramedGetsAUnitView)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        ModelSphere sphere;
        float fieldOfView;
        float aspect;
        glm::vec3 framedCentre;  // the unit sphere framed instead
    };
    const glm::vec3 c{4.0f, 5.0f, 6.0f};
    const Case cases[] = {
        {"zero radius", {c, 0.0f}, 85.0f, 1.0f, c},
        {"negative radius", {c, -2.0f}, 85.0f, 1.0f, c},
        {"not-a-number radius", {c, nan}, 85.0f, 1.0f, c},
        {"infinite radius", {c, inf}, 85.0f, 1.0f, c},
        {"not-a-number centre", {{nan, 0.0f, 0.0f}, 2.0f}, 85.0f, 1.0f, {}},
        {"infinite centre", {{0.0f, -inf, 0.0f}, 2.0f}, 85.0f, 1.0f, {}},
        {"zero field of view", {c, 0.0f}, 0.0f, 1.0f, c},
        {"not-a-number field of view", {c, 0.0f}, nan, 1.0f, c},
        {"half-turn field of view", {c, 0.0f}, 180.0f, 1.0f, c},
        {"zero aspect", {c, 0.0f}, 85.0f, 0.0f, c},
        {"not-a-number aspect", {c, 0.0f}, 85.0f, nan, c},
    };
    const FittedOrbit unit = fitOrbit({c, 1.0f}, 85.0f, 1.0f);
    for (const Case& k : cases) {
        const FittedOrbit orbit = fitOrbit(k.sphere, k.fieldOfView, k.aspect);
        EXPECT_EQ(orbit.radius, 1.0) << k.name;
        EXPECT_EQ(orbit.centre, glm::dvec3(k.framedCentre)) << k.name;
        EXPECT_DOUBLE_EQ(orbit.distance, unit.distance) << k.name;
        EXPECT_DOUBLE_EQ(orbit.nearPlane, unit.nearPlane) << k.name;
        EXPECT_DOUBLE_EQ(orbit.farPlane, unit.farPlane) << k.name;
        const CameraPose pose = orbitPoseAt(orbit, 3.0);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::isfinite(pose.position[i])) << k.name;
        EXPECT_GT(pose.nearPlane, 0.0f) << k.name;
        EXPECT_GT(pose.farPlane, pose.nearPlane) << k.name;
        EXPECT_GT(glm::length(pose.position - pose.target), 1.0f) << k.name << ": camera inside the unit sphere";
    }
}

TEST(FittedView, AnExtremeFieldOfViewStillKeepsTheCameraOutsideTheSphere)
{
    const ModelSphere sphere{{0.0f, 0.0f, 0.0f}, 10.0f};
    for (const float fieldOfView : {150.0f, 170.0f, 179.0f, 0.5f}) {
        const FittedOrbit orbit = fitOrbit(sphere, fieldOfView, 1.0f);
        const Frame frame{std::clamp(fieldOfView, 1.0f, 170.0f), 1.0f};
        const Measured m = project(sphere, orbitPoseAt(orbit, 0.0), frame);
        EXPECT_LT(orbit.nearPlane, m.nearestDepth) << fieldOfView;
        EXPECT_GT(orbit.nearPlane, 0.0) << fieldOfView;
        EXPECT_LT(m.widestX, 1.0) << fieldOfView;
        EXPECT_LT(m.widestY, 1.0) << fieldOfView;
    }
}
