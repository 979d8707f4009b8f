// The fitted orbit: what a model shows over the whole turn (a long thin
// rod, an upright one, a flat plate, a cube, a lopsided model far from the
// origin) spans 80 % of the frame's smaller extent, centred, never cut off
// nor clipped, at any size; a sphere is framed alike for a 0.004-unit part,
// a unit model and a 40 000-unit terrain and lies between the near and far
// planes at every angle of the turn; a turn comes back to its start; a
// sphere that cannot be framed gets a sane view.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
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


// A model's vertices as the fit gathers them: boxes given by their centre
// and half sizes, each its eight corners and the middles of its edges.
std::vector<glm::dvec3> boxes(std::initializer_list<std::pair<glm::dvec3, glm::dvec3>> list)
{
    std::vector<glm::dvec3> points;
    for (const auto& [centre, half] : list)
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z)
                    if (std::abs(x) + std::abs(y) + std::abs(z) >= 2)
                        points.push_back(centre + half * glm::dvec3(x, y, z));
    return points;
}

// The sphere about the middle of the points' box, as the own scene takes it.
ModelSphere sphereAround(const std::vector<glm::dvec3>& points)
{
    glm::dvec3 low(std::numeric_limits<double>::max());
    glm::dvec3 high(-std::numeric_limits<double>::max());
    for (const glm::dvec3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const glm::dvec3 centre = 0.5 * (low + high);
    double radius = 0.0;
    for (const glm::dvec3& p : points)
        radius = std::max(radius, glm::length(p - centre));
    return {glm::vec3(centre), static_cast<float>(radius)};
}

struct Shape {
    const char* name;
    std::vector<glm::dvec3> vertices;
};

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> table = {
        {"long thin rod", boxes({{{0.0, 0.0, 0.0}, {5.0, 0.05, 0.05}}})},
        {"upright rod", boxes({{{0.0, 2.0, 0.0}, {0.05, 2.0, 0.05}}})},
        {"flat plate", boxes({{{0.0, 0.0, 0.0}, {2.0, 0.02, 1.5}}})},
        {"cube", boxes({{{0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}}})},
        // Far from the origin, and lopsided: a block with a post and an arm.
        {"off-centre model",
         boxes({{{300.0, -40.0, 120.0}, {6.0, 2.0, 4.0}},
                {{304.0, -30.0, 122.0}, {1.0, 8.0, 1.0}},
                {{296.0, -24.0, 118.0}, {5.0, 0.5, 0.5}}})},
    };
    return table;
}

// The images of every vertex over a whole turn, sampled far more finely
// than the fit samples it, as the viewer projects them.
struct TurnImages {
    double largestShare = 0.0;  // largest |x| or |y| from the centre, in smaller half-extents
    double widest = 0.0;        // largest |x| or |y| in normalised device coordinates
    double leftmost = 0.0, rightmost = 0.0, lowest = 0.0, highest = 0.0;  // in smaller half-extents
    bool withinDepthRange = true;
};

TurnImages imagesOverTurn(const std::vector<glm::dvec3>& vertices, const FittedOrbit& orbit, const Frame& frame)
{
    constexpr int steps = 360;
    const double smallerHalf = std::min(1.0, static_cast<double>(frame.aspect));
    TurnImages images;
    images.leftmost = images.lowest = std::numeric_limits<double>::max();
    images.rightmost = images.highest = -std::numeric_limits<double>::max();
    for (int step = 0; step < steps; ++step) {
        const CameraPose pose = orbitPoseAt(orbit, orbit.secondsPerTurn * step / steps);
        const glm::dmat4 view = glm::lookAt(glm::dvec3(pose.position), glm::dvec3(pose.target), glm::dvec3(pose.up));
        const glm::dmat4 projection = glm::perspective(glm::radians(static_cast<double>(frame.fieldOfView)),
                                                       static_cast<double>(frame.aspect),
                                                       static_cast<double>(pose.nearPlane),
                                                       static_cast<double>(pose.farPlane));
        for (const glm::dvec3& vertex : vertices) {
            const glm::dvec4 clip = projection * view * glm::dvec4(vertex, 1.0);
            const glm::dvec3 ndc = glm::dvec3(clip) / clip.w;
            images.withinDepthRange = images.withinDepthRange && clip.w > 0.0 && std::abs(ndc.z) < 1.0;
            images.widest = std::max({images.widest, std::abs(ndc.x), std::abs(ndc.y)});
            // In half-heights, then in the smaller half-extent.
            const double x = ndc.x * frame.aspect / smallerHalf;
            const double y = ndc.y / smallerHalf;
            images.largestShare = std::max({images.largestShare, std::abs(x), std::abs(y)});
            images.leftmost = std::min(images.leftmost, x);
            images.rightmost = std::max(images.rightmost, x);
            images.lowest = std::min(images.lowest, y);
            images.highest = std::max(images.highest, y);
        }
    }
    return images;
}

FittedOrbit fitToVertices(const std::vector<glm::dvec3>& vertices, const Frame& frame)
{
    TurnReach reach = turnReachFor(frame.fieldOfView, frame.aspect);
    for (const glm::dvec3& vertex : vertices)
        reach.include(vertex);
    return fitOrbit(sphereAround(vertices), reach);
}

} // namespace

TEST(FittedView, WhatTheModelShowsOverTheTurnFillsEightyPercentCentredAndNeverCut)
{
    for (const Frame& frame : frames)
        for (const Shape& shape : shapes()) {
            const std::string where = std::string(shape.name) + " at " + std::to_string(frame.fieldOfView) +
                                      " degrees, aspect " + std::to_string(frame.aspect);
            const FittedOrbit orbit = fitToVertices(shape.vertices, frame);
            const TurnImages images = imagesOverTurn(shape.vertices, orbit, frame);
            // The fit samples the turn every 5 degrees; between, the image
            // may reach a little further.
            EXPECT_GE(images.largestShare, framedShare - 0.005) << where;
            EXPECT_LE(images.largestShare, framedShare + 0.03) << where;
            EXPECT_LT(images.widest, 1.0) << where << ": cut off";
            EXPECT_TRUE(images.withinDepthRange) << where << ": clipped by the near or far plane";
            // Centred: as far out on either side, up and down.
            EXPECT_NEAR(images.leftmost + images.rightmost, 0.0, 0.05) << where;
            EXPECT_NEAR(images.lowest + images.highest, 0.0, 0.05) << where;
        }
}

TEST(FittedView, TheModelsFramingDoesNotDependOnItsSize)
{
    const Frame frame = frames[0];
    const Shape& shape = shapes()[4];
    const TurnImages unit = imagesOverTurn(shape.vertices, fitToVertices(shape.vertices, frame), frame);
    for (const double scale : {1e-4, 1e4}) {
        std::vector<glm::dvec3> scaled;
        for (const glm::dvec3& vertex : shape.vertices)
            scaled.push_back(vertex * scale);
        const FittedOrbit orbit = fitToVertices(scaled, frame);
        const TurnImages images = imagesOverTurn(scaled, orbit, frame);
        EXPECT_NEAR(images.largestShare, unit.largestShare, 1e-4) << scale;
        EXPECT_NEAR(images.leftmost, unit.leftmost, 1e-4) << scale;
        EXPECT_NEAR(images.lowest, unit.lowest, 1e-4) << scale;
        EXPECT_TRUE(images.withinDepthRange) << scale;
        EXPECT_LE(orbit.farPlane / orbit.nearPlane, 10000.0) << scale;
    }
}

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
            EXPECT_NEAR(m.imageShare, framedShare, 0.005) << where;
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
        // A sphere's image is centred when the camera looks at its centre.
        EXPECT_NEAR(glm::length(pose.target - sphere.centre), 0.0f, 1e-5f * sphere.radius);
        const glm::dvec3 offset = glm::dvec3(pose.position) - glm::dvec3(pose.target);
        const double a = c.azimuth * pi / 180.0;
        const double e = 30.0 * pi / 180.0;
        const glm::dvec3 expected = orbit.distance * glm::dvec3(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
        EXPECT_NEAR(glm::length(offset - expected), 0.0, 1e-5 * orbit.distance) << c.seconds << " s";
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
        const glm::dvec3 startOffset = glm::dvec3(start.position) - glm::dvec3(start.target);
        const glm::dvec3 halfOffset = glm::dvec3(half.position) - glm::dvec3(half.target);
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
        EXPECT_NEAR(glm::length(orbit.centre - glm::dvec3(k.framedCentre)), 0.0, 1e-6) << k.name;
        // The same view of the unit sphere, wherever it stands (within the
        // rounding of its coordinates).
        EXPECT_NEAR(orbit.distance, unit.distance, 1e-9) << k.name;
        EXPECT_NEAR(orbit.nearPlane, unit.nearPlane, 1e-9) << k.name;
        EXPECT_NEAR(orbit.farPlane, unit.farPlane, 1e-9) << k.name;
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
