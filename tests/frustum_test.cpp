// The frustum's lens sizes, corners, inward planes and the sphere test that
// model drawing culls with.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "camera/Frustum.h"

namespace {

// Fits the known pose, whose coordinates reach 20, where neighbouring floats lie about 2e-6 apart.
constexpr float tolerance = 1e-5f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Positive on the side the normal points to, which is the inside. It is a true length only for a
// unit normal. With the far plane of the known pose, normal (0, 0, 1) and d 10, a point at z =
// -10.5 gives -0.5.
float signedDistance(const FrustumPlane& plane, const glm::vec3& point)
{
    return glm::dot(plane.normal, point) + plane.d;
}

// Eye at the origin looking down -Z, 90 degree vertical field of view,
// twice as wide as high, near 1, far 10: at depth z the half height is |z| and
// the half width 2|z|.
Frustum knownFrustum()
{
    Frustum frustum;
    // The lens sizes are set before the pose because the corners need both. tan(45 degrees) is 1,
    // so the near half height is 1 and the half width 2; at the far distance they are 10 and 20.
    frustum.setInternals(90.0f, 2.0f, 1.0f, 10.0f);
    frustum.setFromCamera(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    return frustum;
}

TEST(Frustum, StartsZeroed)
{
    Frustum frustum;
    for (const FrustumPlane& plane : frustum.planes) {
        EXPECT_EQ(plane.normal, glm::vec3(0.0f));
        EXPECT_EQ(plane.point, glm::vec3(0.0f));
    }
    EXPECT_EQ(frustum.nearTopLeft, glm::vec3(0.0f));
    EXPECT_EQ(frustum.farBottomRight, glm::vec3(0.0f));
}

TEST(Frustum, InternalsOfTheDemoCamera)
{
    Frustum frustum;
    frustum.setInternals(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
    EXPECT_EQ(frustum.fieldOfView, 85.0f);
    EXPECT_EQ(frustum.aspectRatio, 16.0f / 9.0f);
    EXPECT_EQ(frustum.nearDistance, 0.1f);
    EXPECT_EQ(frustum.farDistance, 120.0f);
    // Each half height is this tangent times the distance, 0.916331 * 0.1 and 0.916331 * 120, and
    // each half width is that times 16/9. The far sizes get a wider tolerance because an error in
    // the tangent grows with the distance.
    EXPECT_NEAR(frustum.tanHalfFov, 0.916331f, 1e-5f); // tan(42.5 degrees)
    EXPECT_NEAR(frustum.nearHalfHeight, 0.0916331f, 1e-6f);
    EXPECT_NEAR(frustum.nearHalfWidth, 0.0916331f * 16.0f / 9.0f, 1e-6f);
    EXPECT_NEAR(frustum.farHalfHeight, 109.9597f, 1e-3f);
    EXPECT_NEAR(frustum.farHalfWidth, 109.9597f * 16.0f / 9.0f, 1e-3f);
}

TEST(Frustum, CornersOfAKnownPose)
{
    const Frustum f = knownFrustum();
    expectNear(f.nearTopLeft, {-2.0f, 1.0f, -1.0f});
    expectNear(f.nearTopRight, {2.0f, 1.0f, -1.0f});
    expectNear(f.nearBottomLeft, {-2.0f, -1.0f, -1.0f});
    expectNear(f.nearBottomRight, {2.0f, -1.0f, -1.0f});
    // The far corners are the near ones times 10, since each pair lies on one ray from the eye at
    // the origin.
    expectNear(f.farTopLeft, {-20.0f, 10.0f, -10.0f});
    expectNear(f.farTopRight, {20.0f, 10.0f, -10.0f});
    expectNear(f.farBottomLeft, {-20.0f, -10.0f, -10.0f});
    expectNear(f.farBottomRight, {20.0f, -10.0f, -10.0f});
}

TEST(Frustum, PlanesOfAKnownPosePointInwards)
{
    const Frustum f = knownFrustum();
    const float invSqrt2 = 1.0f / std::sqrt(2.0f);
    const float invSqrt5 = 1.0f / std::sqrt(5.0f);
    // Inside the top plane y < -z, so -y - z > 0, which gives the normal (0, -1, -1) / sqrt(2). On
    // the left x > 2z, so x - 2z > 0 gives (1, 0, -2) / sqrt(5).
    expectNear(f.planes[TopPlane].normal, {0.0f, -invSqrt2, -invSqrt2});
    expectNear(f.planes[BottomPlane].normal, {0.0f, invSqrt2, -invSqrt2});
    expectNear(f.planes[LeftPlane].normal, {invSqrt5, 0.0f, -2.0f * invSqrt5});
    expectNear(f.planes[RightPlane].normal, {-invSqrt5, 0.0f, -2.0f * invSqrt5});
    expectNear(f.planes[NearPlane].normal, {0.0f, 0.0f, -1.0f});
    expectNear(f.planes[FarPlane].normal, {0.0f, 0.0f, 1.0f});
    // With the normal (0, 0, -1), -z - 1 is zero at z = -1; for the far plane z + 10 is zero at z
    // = -10.
    EXPECT_NEAR(f.planes[NearPlane].d, -1.0f, tolerance);
    EXPECT_NEAR(f.planes[FarPlane].d, 10.0f, tolerance);
    // The side planes pass through the eye.
    for (std::size_t side : {TopPlane, BottomPlane, LeftPlane, RightPlane})
        EXPECT_NEAR(f.planes[side].d, 0.0f, tolerance) << "plane " << side;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct PointCase {
    const char* name;
    glm::vec3 point;
    int outsidePlane; // the one plane the point is outside of, or -1
};

class FrustumPointCases : public ::testing::TestWithParam<PointCase> {};

TEST_P(FrustumPointCases, PointIsOnTheInnerSideOfExactlyTheExpectedPlanes)
{
    const PointCase& c = GetParam();
    const Frustum f = knownFrustum();
    for (std::size_t i = 0; i < FrustumPlaneCount; ++i) {
        const float distance = signedDistance(f.planes[i], c.point);
        // The index is unsigned and outsidePlane may be -1, so the index is cast. -1 matches no
        // plane, and the point must then be inside all of them. Both comparisons are strict, so a
        // point lying on a plane does not fit this table. AboveTop, for example, gives (-5.5 + 5)
        // / sqrt(2), about -0.35, for the top plane and positive distances for the rest.
        if (static_cast<int>(i) == c.outsidePlane)
            EXPECT_LT(distance, 0.0f) << "plane " << i;
        else
            EXPECT_GT(distance, 0.0f) << "plane " << i;
    }
    EXPECT_EQ(f.containsPoint(c.point), c.outsidePlane < 0);
}

// At depth 5 the frustum spans |y| < 5 and |x| < 10.
INSTANTIATE_TEST_SUITE_P(
    KnownPose, FrustumPointCases,
    ::testing::Values(PointCase{"Centre", {0.0f, 0.0f, -5.0f}, -1},
                      PointCase{"NearTheFarTopRightCorner", {19.0f, 9.5f, -9.9f}, -1},
                      PointCase{"AboveTop", {0.0f, 5.5f, -5.0f}, TopPlane},
                      PointCase{"BelowBottom", {0.0f, -5.5f, -5.0f}, BottomPlane},
                      PointCase{"LeftOfLeft", {-10.5f, 0.0f, -5.0f}, LeftPlane},
                      PointCase{"RightOfRight", {10.5f, 0.0f, -5.0f}, RightPlane},
                      PointCase{"BeforeNear", {0.0f, 0.0f, -0.5f}, NearPlane},
                      PointCase{"BeyondFar", {0.0f, 0.0f, -10.5f}, FarPlane}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

TEST(Frustum, AnyPoseHasUnitInwardPlanesThroughItsCorners)
{
    Frustum f;
    f.setInternals(40.0f, 1.0f, 0.01f, 100.0f);
    const glm::vec3 eye(-12.9f, -1.1f, 18.1f);
    const glm::vec3 direction = glm::normalize(glm::vec3(0.55f, 0.04f, -0.84f));
    // The second argument is a point to look at, not a direction. The two look alike in the known
    // pose only because its eye is at the origin.
    f.setFromCamera(eye, eye + direction, glm::vec3(0.0f, 1.0f, 0.0f));

    // Half way along the view axis, between near 0.01 and far 100, so it must be in front of all
    // six planes whatever the pose.
    const glm::vec3 insidePoint = eye + direction * 50.0f;
    for (std::size_t i = 0; i < FrustumPlaneCount; ++i) {
        EXPECT_NEAR(glm::length(f.planes[i].normal), 1.0f, tolerance) << "plane " << i;
        EXPECT_GT(signedDistance(f.planes[i], insidePoint), 0.0f) << "plane " << i;
    }
    // Every corner lies on the three planes that meet in it, up to single
    // precision at 100 units (the planes come from a 0.01-unit near edge).
    const float onPlane = 1e-2f;
    // The near edges are only about 0.007 long while the eye's coordinates reach 18, where floats
    // step by about 2e-6. That rounding tilts the side planes slightly, and the tilt shows most at
    // the far corners, over 100 units away.
    EXPECT_NEAR(signedDistance(f.planes[TopPlane], f.farTopRight), 0.0f, onPlane);
    EXPECT_NEAR(signedDistance(f.planes[LeftPlane], f.farTopLeft), 0.0f, onPlane);
    EXPECT_NEAR(signedDistance(f.planes[FarPlane], f.farBottomRight), 0.0f, onPlane);
    EXPECT_NEAR(signedDistance(f.planes[BottomPlane], f.nearBottomRight), 0.0f, onPlane);
    EXPECT_NEAR(signedDistance(f.planes[RightPlane], f.farBottomRight), 0.0f, onPlane);
    EXPECT_NEAR(signedDistance(f.planes[NearPlane], f.nearBottomLeft), 0.0f, onPlane);
    // Compared exactly, because the plane's stored point is this very corner.
    EXPECT_EQ(f.planes[NearPlane].point, f.nearTopRight);
}

struct SphereCase {
    const char* name;
    glm::vec3 centre;
    float radius;
    bool outside;
};

class FrustumSphereCases : public ::testing::TestWithParam<SphereCase> {};

TEST_P(FrustumSphereCases, SphereIsCulledOnlyWhenWhollyBehindAPlane)
{
    const SphereCase& c = GetParam();
    const Frustum f = knownFrustum();
    // Both forms must agree: the free function needs just the planes, the member uses the
    // frustum's own. A sphere is outside when its centre's distance to some plane is below minus
    // the radius. Behind the far plane at z = -11 the distance is -1: radius 0.5 is culled, radius
    // 2 is not. At z = -12 with radius 2, -2 is not below -2, so touching stays visible.
    EXPECT_EQ(sphereOutside(f.planes, c.centre, c.radius), c.outside);
    EXPECT_EQ(f.sphereOutside(c.centre, c.radius), c.outside);
}

INSTANTIATE_TEST_SUITE_P(
    KnownPose, FrustumSphereCases,
    ::testing::Values(SphereCase{"Inside", {0.0f, 0.0f, -5.0f}, 1.0f, false},
                      // Centre 1 behind the far plane: crosses it with radius 2.
                      SphereCase{"CrossingFar", {0.0f, 0.0f, -11.0f}, 2.0f, false},
                      SphereCase{"BehindFarByMoreThanItsRadius", {0.0f, 0.0f, -11.0f}, 0.5f, true},
                      // Exactly touching from outside still counts as visible.
                      SphereCase{"TouchingFarFromOutside", {0.0f, 0.0f, -12.0f}, 2.0f, false},
                      SphereCase{"BehindTheEye", {0.0f, 0.0f, 3.0f}, 1.0f, true},
                      SphereCase{"FarAboveTop", {0.0f, 20.0f, -5.0f}, 1.0f, true},
                      SphereCase{"CrossingLeft", {-10.5f, 0.0f, -5.0f}, 1.0f, false},
                      SphereCase{"ZeroRadiusInside", {1.0f, 1.0f, -2.0f}, 0.0f, false}),
    [](const ::testing::TestParamInfo<SphereCase>& info) { return std::string(info.param.name); });

TEST(Frustum, ZeroFieldOfViewCullsNothing)
{
    // A spot light built with a zero cone gets a frustum whose corners meet
    // pairwise; its planes are not numbers and must reject no sphere.
    Frustum f;
    // A zero angle makes every half size 0, so corners of one end coincide, the edges between them
    // have no length, and normalising their cross product divides zero by zero.
    f.setInternals(0.0f, 1.0f, 0.01f, 100.0f);
    f.setFromCamera(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(std::isnan(f.planes[TopPlane].normal.x));
    // This sphere lies far behind the eye, and a near plane with a proper normal would reject it.
    // Any comparison with NaN is false, so a test of the form "distance < -radius" never culls;
    // turned round into "not (distance >= -radius)" it would cull everything. Compiler options
    // that assume there are no NaNs would break this test too.
    EXPECT_FALSE(f.sphereOutside(glm::vec3(0.0f, 0.0f, 500.0f), 1.0f));
    EXPECT_FALSE(f.sphereOutside(glm::vec3(300.0f, -40.0f, 2.0f), 0.0f));
}

} // namespace
