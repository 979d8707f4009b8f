// The scripted flight: control points, the segment rule and the Catmull-Rom
// pose, checked against an independent form of the spline.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "camera/CameraPath.h"

namespace {

constexpr float tolerance = 1e-4f;

// Catmull-Rom in its polynomial form (not the weight form the path uses), so
// the expected pose is worked out independently.
glm::vec3 catmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                     const glm::vec3& p3, float u)
{
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u * u
                   + (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u * u * u);
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::vector<float> thenRepeated(float first, int count, float step)
{
    std::vector<float> steps{first};
    steps.insert(steps.end(), count, step);
    return steps;
}

struct PathCase {
    const char* name;
    std::vector<float> steps;  // time steps given to advance, in order
    unsigned int segment;      // segment after the steps
    // Expected pose: Catmull-Rom through points p0..p3 (indices) at u.
    int p0, p1, p2, p3;
    float u;
};

class CameraPathCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(CameraPathCases, PoseAndSegmentFollowTheSegmentRule)
{
    const PathCase& c = GetParam();
    CameraPath path;
    for (float dt : c.steps)
        path.advance(dt);

    const auto& points = path.points();
    EXPECT_EQ(path.segment(), c.segment);
    expectNear(path.currentPosition(), catmullRom(points[c.p0].position, points[c.p1].position,
                                                  points[c.p2].position, points[c.p3].position, c.u));
    expectNear(path.currentLookAt(), catmullRom(points[c.p0].lookAtPoint, points[c.p1].lookAtPoint,
                                                points[c.p2].lookAtPoint, points[c.p3].lookAtPoint, c.u));
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CameraPathCases,
    ::testing::Values(
        // dt 0: u = 0 on the first segment, with point 0 doubled.
        PathCase{"FirstCallWithZeroStep", {0.0f}, 0, 0, 0, 1, 2, 0.0f},
        // Exactly 8.0 is not past point 1: still segment 0, at u = 1.
        PathCase{"ExactlyAtPointOneTime", {8.0f}, 0, 0, 0, 1, 2, 1.0f},
        // The next positive step moves on to segment 1.
        PathCase{"StepAfterPointOneTime", {8.0f, 0.5f}, 1, 0, 1, 2, 3, 0.1f},
        // Midway between points 1 and 2.
        PathCase{"MidwayBetweenPointsOneAndTwo", {10.5f}, 1, 0, 1, 2, 3, 0.5f},
        // 14 s crosses the times of points 1 (8 s) and 2 (13 s) at once: one
        // segment step only, and u = (14 - 8) / 5 overshoots point 2.
        PathCase{"StepCrossingTwoControlTimes", {14.0f}, 1, 0, 1, 2, 3, 1.2f},
        // The next call catches up by one more segment: u = (14.5 - 13) / 6.
        PathCase{"NextCallCatchesUp", {14.0f, 0.5f}, 2, 1, 2, 3, 4, 0.25f},
        // 99 s moves to segment 1 only; each 1 s step then catches up one
        // segment until segment 16 (114 s to 125 s), whose end point 17 is
        // doubled.
        PathCase{"LastSegment", thenRepeated(99.0f, 16, 1.0f), 16, 15, 16, 17, 17, 1.0f / 11.0f}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(CameraPath, HoldsTheEighteenTimedControlPoints)
{
    CameraPath path;
    const auto& points = path.points();
    ASSERT_EQ(points.size(), 18u);
    EXPECT_EQ(points.front().time, 0.0f);
    EXPECT_EQ(points.back().time, 125.0f);
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LT(points[i - 1].time, points[i].time) << "point " << i;

    // Before any step the camera sits on point 0.
    EXPECT_EQ(path.elapsed(), 0.0f);
    EXPECT_EQ(path.segment(), 0u);
    EXPECT_EQ(path.currentPosition(), glm::vec3(-7.63414f, 3.23881f, -16.278f));
    EXPECT_EQ(path.currentLookAt(), glm::vec3(-5.47063f, 1.66409f, 10.7106f));
    EXPECT_EQ(points[10].position, glm::vec3(-6.58315f, 8.19974f, -3.499f));
    EXPECT_EQ(points[17].lookAtPoint, glm::vec3(-4.92072f, 10.129f, -9.74077f));
}

TEST(CameraPath, FirstCallWithZeroStepGivesExactlyPointZero)
{
    CameraPath path;
    path.advance(0.0f);
    EXPECT_EQ(path.currentPosition(), path.points()[0].position);
    EXPECT_EQ(path.currentLookAt(), path.points()[0].lookAtPoint);
}

TEST(CameraPath, MidwaySpanWeighsTheFourPointsAsCatmullRom)
{
    // u = 0.5 weights: -1/16, 9/16, 9/16, -1/16.
    CameraPath path;
    path.advance(10.5f);
    const auto& p = path.points();
    expectNear(path.currentPosition(), -0.0625f * p[0].position + 0.5625f * p[1].position
                                           + 0.5625f * p[2].position - 0.0625f * p[3].position);
    expectNear(path.currentLookAt(), -0.0625f * p[0].lookAtPoint + 0.5625f * p[1].lookAtPoint
                                         + 0.5625f * p[2].lookAtPoint - 0.0625f * p[3].lookAtPoint);
}

TEST(CameraPath, PassesExactlyThroughEveryControlPointAtItsTime)
{
    // Half-second steps add up exactly in single precision and land on every
    // control time, where u = 1 of the segment before it.
    CameraPath path;
    const auto& points = path.points();
    for (std::size_t k = 1; k < points.size(); ++k) {
        while (path.elapsed() < points[k].time)
            path.advance(0.5f);
        ASSERT_EQ(path.elapsed(), points[k].time);
        EXPECT_EQ(path.segment(), k - 1);
        EXPECT_EQ(path.currentPosition(), points[k].position) << "point " << k;
        EXPECT_EQ(path.currentLookAt(), points[k].lookAtPoint) << "point " << k;
    }
}

TEST(CameraPath, RestsOnTheLastPointAfterTheFlight)
{
    CameraPath path;
    constexpr float frameStep = 1.0f / 60.0f;
    while (path.elapsed() <= 125.0f)
        path.advance(frameStep);

    const ControlPoint& last = path.points().back();
    EXPECT_EQ(path.segment(), 17u);
    EXPECT_EQ(path.currentPosition(), last.position);
    EXPECT_EQ(path.currentLookAt(), last.lookAtPoint);

    // Later calls only add to the elapsed time.
    const float elapsedAtEnd = path.elapsed();
    path.advance(30.0f);
    path.advance(0.0f);
    EXPECT_EQ(path.elapsed(), elapsedAtEnd + 30.0f);
    EXPECT_EQ(path.segment(), 17u);
    EXPECT_EQ(path.currentPosition(), last.position);
    EXPECT_EQ(path.currentLookAt(), last.lookAtPoint);
}

TEST(CameraPath, MovesOnAtMostOneSegmentPerCall)
{
    CameraPath path;
    path.advance(200.0f); // far past the end in one call
    EXPECT_EQ(path.segment(), 1u);
    // Extrapolated far along the cubic: not snapped to any point.
    EXPECT_NE(path.currentPosition(), path.points().back().position);
    for (unsigned int expected = 2; expected <= 16; ++expected) {
        path.advance(0.0f);
        EXPECT_EQ(path.segment(), expected);
    }
    path.advance(0.0f);
    EXPECT_EQ(path.segment(), 17u);
    EXPECT_EQ(path.currentPosition(), path.points().back().position);
}

} // namespace
