// The viewer: defaults and projection, mouse look, free-flight movement, and
// the pose and frustum that update builds in path and free mode.

#include <cmath>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "camera/Camera.h"

namespace {

// The lens of nearly all these tests: a vertical field of view in degrees, width over height, and
// the two clip distances.
constexpr float fieldOfView = 85.0f;
constexpr float aspect = 16.0f / 9.0f;
constexpr float nearPlane = 0.1f;
constexpr float farPlane = 120.0f;
constexpr float tolerance = 1e-5f;

// Compares component by component, for values that pass through normalising or trigonometry;
// values that are merely copied are compared exactly in the tests.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float within = tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, within);
    EXPECT_NEAR(actual.y, expected.y, within);
    EXPECT_NEAR(actual.z, expected.z, within);
}

// The frame time the tests hand to update.
class CameraTest : public ::testing::Test {
protected:
    float deltaTime = 0.0f;
};

TEST_F(CameraTest, StartsInPathModeWithItsDefaults)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    EXPECT_TRUE(camera.followPath);
    EXPECT_EQ(camera.nearZ, 0.1f);
    EXPECT_EQ(camera.farZ, 10.0f);
    EXPECT_EQ(camera.position, glm::vec3(-17.5f, 21.0f, 32.0f));
    // This starting direction does not come from the yaw and pitch below, which stand for (0, 0,
    // -1). The first update replaces it, from the path or from the angles, and builds the view
    // that is still the identity here.
    EXPECT_EQ(camera.front, glm::vec3(0.65f, -0.4f, -0.65f));
    EXPECT_EQ(camera.up, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(camera.view, glm::mat4(1.0f));
    EXPECT_EQ(camera.movementSpeed, 12.0f);
    EXPECT_EQ(camera.mouseSensitivity, 0.05f);
    EXPECT_TRUE(camera.firstMouse);
    EXPECT_EQ(camera.pitch, 0.0f);
    EXPECT_EQ(camera.yaw, -90.0f);
    ASSERT_NE(camera.path, nullptr);
    EXPECT_EQ(camera.path->elapsed(), 0.0f);
}

TEST_F(CameraTest, ProjectionAndFrustumLensComeFromTheFieldOfView)
{
    // 60 degrees instead of the usual 85, so a lens that ignored the argument would fail.
    Camera camera(60.0f, aspect, nearPlane, farPlane);

    // glm::perspective takes radians; 0.017453292 is pi / 180. glm indexes a matrix by column
    // first, then row.
    const glm::mat4 expected = glm::perspective(60.0f * 0.017453292f, aspect, nearPlane, farPlane);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_FLOAT_EQ(camera.projection[column][row], expected[column][row]);
    EXPECT_EQ(camera.frustum.fieldOfView, 60.0f);
    EXPECT_EQ(camera.frustum.aspectRatio, aspect);
    EXPECT_EQ(camera.frustum.nearDistance, nearPlane);
    EXPECT_EQ(camera.frustum.farDistance, farPlane);
}

TEST_F(CameraTest, DemoLensHasTheExpectedHalfSizes)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    // The tangent of 42.5 degrees, half of 85, is 0.9163; at the near distance of 0.1 that makes a
    // half height of 0.09163.
    EXPECT_NEAR(camera.frustum.tanHalfFov, 0.9163f, 1e-4f);
    EXPECT_NEAR(camera.frustum.nearHalfHeight, 0.09163f, 1e-5f);
}

TEST_F(CameraTest, PathModeTakesThePosesOfThePath)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    // 10.5 s is midway between two control points, at 8 s and 13 s, so the pose is an interpolated
    // one and not a stored point.
    deltaTime = 10.5f;
    camera.update(deltaTime);

    const glm::vec3 eye = camera.path->currentPosition();
    const glm::vec3 lookAt = camera.path->currentLookAt();
    EXPECT_EQ(camera.path->elapsed(), 10.5f);
    EXPECT_EQ(camera.position, eye);
    expectNear(camera.front, glm::normalize(lookAt - eye));
    EXPECT_NEAR(glm::length(camera.front), 1.0f, tolerance);
    EXPECT_EQ(camera.view, glm::lookAt(eye, lookAt, camera.up));
    // The frustum follows the pose: a point one unit ahead is inside it.
    EXPECT_TRUE(camera.frustum.containsPoint(camera.position + camera.front));
    // A point behind the eye lies on the wrong side of the near plane.
    EXPECT_FALSE(camera.frustum.containsPoint(camera.position - camera.front));
}

TEST_F(CameraTest, FrustumOfTheFirstFramePose)
{
    // The first frame (path time 0) sits on point 0 and looks at its look-at
    // point; the frustum is checked plane by plane around that axis.
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    // deltaTime is still 0 here, so the path builds its pose without moving on from its start.
    camera.update(deltaTime);
    const glm::vec3 eye(-7.63414f, 3.23881f, -16.278f);
    const glm::vec3 lookAt(-5.47063f, 1.66409f, 10.7106f);
    EXPECT_EQ(camera.position, eye);

    const glm::vec3 forward = glm::normalize(lookAt - eye);
    const glm::vec3 right = glm::normalize(glm::cross(forward, camera.up));
    // Crossed again from right and forward, because the view axis is tilted and camera.up is not
    // perpendicular to it.
    const glm::vec3 upward = glm::cross(right, forward);
    const float depth = 20.0f;
    // The frustum's half sizes grow in proportion to depth: at 20 units the half height is 20 *
    // 0.9163 = 18.33 and the half width 18.33 * 16 / 9 = 32.58.
    const float halfHeight = depth * camera.frustum.tanHalfFov;
    const float halfWidth = halfHeight * aspect;
    const glm::vec3 centre = eye + forward * depth;

    struct Probe {
        glm::vec3 point;
        // Index into the frustum's planes of the one plane the point must fail.
        int outsidePlane; // -1: inside every plane
    };
    // Each outside probe breaks one plane and stays within the other five: a tenth beyond a side,
    // 0.05 in front of the near distance of 0.1, or 121 beyond the far distance of 120. The last
    // probe sits near a corner but inside, which would catch sides that are too tight.
    const Probe probes[] = {
        {centre, -1},
        {centre + upward * (halfHeight * 1.1f), TopPlane},
        {centre - upward * (halfHeight * 1.1f), BottomPlane},
        {centre - right * (halfWidth * 1.1f), LeftPlane},
        {centre + right * (halfWidth * 1.1f), RightPlane},
        {eye + forward * 0.05f, NearPlane},
        {eye + forward * 121.0f, FarPlane},
        {centre + upward * (halfHeight * 0.9f) + right * (halfWidth * 0.9f), -1},
    };
    for (const Probe& probe : probes) {
        for (std::size_t i = 0; i < FrustumPlaneCount; ++i) {
            const FrustumPlane& plane = camera.frustum.planes[i];
            // Signed distance to the plane. The normals point inwards, so a positive value is the
            // inner side.
            const float distance = glm::dot(plane.normal, probe.point) + plane.d;
            if (static_cast<int>(i) == probe.outsidePlane)
                EXPECT_LT(distance, 0.0f) << "probe outside " << probe.outsidePlane << ", plane " << i;
            else
                EXPECT_GT(distance, 0.0f) << "probe outside " << probe.outsidePlane << ", plane " << i;
        }
    }
}

TEST_F(CameraTest, FirstMouseSampleOnlyPrimesTheCursor)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    camera.followPath = false;
    // There is no earlier sample to subtract, so this one only becomes the reference; measured
    // from some default position it would swing the view.
    camera.processMouse(812.0, 377.0);

    EXPECT_FALSE(camera.firstMouse);
    EXPECT_EQ(camera.lastCursorX, 812.0);
    EXPECT_EQ(camera.lastCursorY, 377.0);
    EXPECT_EQ(camera.yaw, -90.0f);
    EXPECT_EQ(camera.pitch, 0.0f);
}

TEST_F(CameraTest, MouseSteersYawAndPitchInFreeMode)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    camera.followPath = false;
    // Uses up the priming sample, so the next call is measured from (100, 100).
    camera.processMouse(100.0, 100.0);
    // 40 pixels right and 20 pixels up at 0.05 degrees per pixel.
    camera.processMouse(140.0, 80.0);

    // Cursor y grows downwards, so going from 100 to 80 looks up: yaw is -90 + 40 * 0.05 = -88 and
    // pitch 20 * 0.05 = 1.
    EXPECT_FLOAT_EQ(camera.yaw, -88.0f);
    EXPECT_FLOAT_EQ(camera.pitch, 1.0f);
}

TEST_F(CameraTest, PathModeTracksTheCursorWithoutTurning)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    camera.processMouse(100.0, 100.0);
    // In path mode the position is recorded but the angles stay. Were it not recorded, these 800
    // pixels would turn the view by 40 degrees at the first free-flight sample.
    camera.processMouse(900.0, 50.0);
    EXPECT_EQ(camera.yaw, -90.0f);
    EXPECT_EQ(camera.pitch, 0.0f);
    EXPECT_EQ(camera.lastCursorX, 900.0);
    EXPECT_EQ(camera.lastCursorY, 50.0);

    // Switching to free flight with the cursor where it was: no jump.
    camera.followPath = false;
    camera.processMouse(900.0, 50.0);
    EXPECT_EQ(camera.yaw, -90.0f);
    EXPECT_EQ(camera.pitch, 0.0f);
}

// The cursor samples of the slow frames: the path-mode frame saw the
// pointer at the screen's centre; the poll before the next frame handled the
// F2 press together with GLFW's late pointer warp (+320, +180 pixels).
TEST_F(CameraTest, SwitchToFreeFlightPrimesTheNextCursorSample)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    camera.processMouse(960.0, 540.0);
    // Unlike setting followPath directly, the toggle into free flight also sets firstMouse again.
    camera.toggleFollowPath();
    EXPECT_FALSE(camera.followPath);
    // Taken as a new reference only. Measured from the centre, the warp would turn the view 320 *
    // 0.05 = 16 degrees right and 180 * 0.05 = 9 degrees down.
    camera.processMouse(1280.0, 720.0);
    camera.update(deltaTime);
    EXPECT_EQ(camera.yaw, -90.0f);
    EXPECT_EQ(camera.pitch, 0.0f);
    expectNear(camera.front, {0.0f, 0.0f, -1.0f});

    // Motion after the priming sample steers: 40 pixels right, 20 up.
    camera.processMouse(1320.0, 700.0);
    EXPECT_FLOAT_EQ(camera.yaw, -88.0f);
    EXPECT_FLOAT_EQ(camera.pitch, 1.0f);
}

TEST_F(CameraTest, SwitchBackToThePathKeepsTrackingWithoutPriming)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    camera.toggleFollowPath();
    // This sample uses up the priming of the first toggle, so firstMouse can only be true below if
    // the toggle back to the path set it.
    camera.processMouse(100.0, 100.0);
    camera.toggleFollowPath();
    EXPECT_TRUE(camera.followPath);
    EXPECT_FALSE(camera.firstMouse);
    camera.processMouse(300.0, 200.0);
    EXPECT_EQ(camera.lastCursorX, 300.0);
    EXPECT_EQ(camera.lastCursorY, 200.0);
    EXPECT_EQ(camera.yaw, -90.0f);
}

// One vertical mouse move from a level view, and the pitch in degrees it must end at.
struct PitchCase {
    const char* name;
    double cursorYMove; // pixels; negative moves the mouse up
    float pitch;
};

// Runs the same check for each PitchCase, named after its entry.
class CameraPitchCases : public ::testing::TestWithParam<PitchCase> {};

TEST_P(CameraPitchCases, PitchStaysWithinItsAsymmetricRange)
{
    const PitchCase& c = GetParam();
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    camera.followPath = false;
    // Primes at the origin, so that cursorYMove is the whole movement of the next sample.
    camera.processMouse(0.0, 0.0);
    camera.processMouse(0.0, c.cursorYMove);
    // The limits are 85 degrees up and 69 down, reached at 1700 and 1380 pixels; further movement
    // must leave the pitch there.
    EXPECT_FLOAT_EQ(camera.pitch, c.pitch);
}

// 0.05 degrees per pixel: 1000 pixels are 50 degrees.
INSTANTIATE_TEST_SUITE_P(
    MouseLook, CameraPitchCases,
    ::testing::Values(PitchCase{"UpWithinRange", -1000.0, 50.0f},
                      PitchCase{"UpToTheLimit", -1700.0, 85.0f},
                      PitchCase{"UpPastTheLimit", -5000.0, 85.0f},
                      PitchCase{"DownWithinRange", 1000.0, -50.0f},
                      PitchCase{"DownToTheLimit", 1380.0, -69.0f},
                      PitchCase{"DownPastTheLimit", 5000.0, -69.0f}),
    [](const ::testing::TestParamInfo<PitchCase>& info) { return std::string(info.param.name); });

TEST_F(CameraTest, PitchClampHoldsAcrossSamplesAndYawIsUnbounded)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    camera.followPath = false;
    camera.processMouse(0.0, 0.0);
    camera.processMouse(0.0, -3000.0); // 150 degrees up: held at 85
    camera.processMouse(0.0, -2900.0); // 5 degrees down from the clamp
    // The clamp acts on the stored pitch and the excess is forgotten: 85 - 100 * 0.05 = 80. Had
    // the 150 degrees been kept, the view would still be stuck at 85.
    EXPECT_FLOAT_EQ(camera.pitch, 80.0f);

    // Each turn moves 10000 pixels, or 500 degrees, with y held still. Three add 1500 to the yaw
    // without wrapping at 360.
    for (int turn = 1; turn <= 3; ++turn)
        camera.processMouse(turn * 10000.0, -2900.0);
    EXPECT_FLOAT_EQ(camera.yaw, -90.0f + 1500.0f);
}

TEST_F(CameraTest, FreeModeLooksDownMinusZAfterTheSwitch)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    deltaTime = 3.0f;
    camera.update(deltaTime);
    const glm::vec3 pathEye = camera.position;

    // Following the path leaves yaw and pitch untouched, so free flight starts from their defaults
    // and not from the direction the path was looking in.
    camera.followPath = false;
    camera.update(deltaTime);

    expectNear(camera.front, glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(camera.position, pathEye); // the eye stays where the path left it
    EXPECT_EQ(camera.view, glm::lookAt(pathEye, pathEye + camera.front, camera.up));
    EXPECT_TRUE(camera.frustum.containsPoint(camera.position + camera.front));
}

TEST_F(CameraTest, FreeModeFrontFollowsYawAndPitch)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    camera.followPath = false;
    camera.yaw = 0.0f;
    camera.pitch = 45.0f;
    camera.update(deltaTime);
    // With yaw 0 the direction is (cos pitch, sin pitch, 0), and both are the square root of one
    // half, 0.7071, at 45 degrees.
    const float half = std::sqrt(0.5f);
    expectNear(camera.front, glm::vec3(half, half, 0.0f));
}

TEST_F(CameraTest, PathResumesWhereItStoodAfterFreeFlight)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    deltaTime = 5.0f;
    camera.update(deltaTime);

    camera.followPath = false;
    // Had these four frames counted, the path would stand at 5 + 4 * 5 = 25 s.
    for (int frame = 0; frame < 4; ++frame)
        camera.update(deltaTime); // free flight does not advance the path
    EXPECT_EQ(camera.path->elapsed(), 5.0f);

    camera.followPath = true;
    // A zero step takes the pose from the path again without moving its time on, which shows the
    // resumed position on its own.
    deltaTime = 0.0f;
    camera.update(deltaTime);
    EXPECT_EQ(camera.path->elapsed(), 5.0f);
    EXPECT_EQ(camera.position, camera.path->currentPosition());
}

// One set of held keys and the displacement that one second of them must give. The four flags are
// W, S, A and D in that order.
struct MoveCase {
    const char* name;
    MovementKeys keys;
    float forward; // expected displacement along front, in units
    float right;   // expected displacement along front x up
};

// Runs the same movement check for each MoveCase, starting from free flight with the view tilted
// up.
class CameraMoveCases : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CameraMoveCases, OneSecondOfKeysMovesAtTwelveUnitsPerSecond)
{
    const MoveCase& c = GetParam();
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    camera.followPath = false;
    camera.pitch = 20.0f; // look slightly up: W flies, it does not walk
    // Turns the new pitch into front; without it the movement would follow the constructor's
    // starting direction.
    camera.update(0.0f);
    const glm::vec3 start = camera.position;
    const glm::vec3 right = glm::normalize(glm::cross(camera.front, camera.up));

    camera.move(c.keys, 1.0f);

    // Forward and sideways movement simply add up: W with D gives the full 12 units along both
    // axes, about 16.97 in all, with no scaling back to 12.
    expectNear(camera.position, start + camera.front * c.forward + right * c.right, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    FreeFlight, CameraMoveCases,
    ::testing::Values(MoveCase{"W", {true, false, false, false}, 12.0f, 0.0f},
                      MoveCase{"S", {false, true, false, false}, -12.0f, 0.0f},
                      MoveCase{"A", {false, false, true, false}, 0.0f, -12.0f},
                      MoveCase{"D", {false, false, false, true}, 0.0f, 12.0f},
                      MoveCase{"WAndSCancel", {true, true, false, false}, 0.0f, 0.0f},
                      MoveCase{"WAndD", {true, false, false, true}, 12.0f, 12.0f},
                      MoveCase{"NoKeys", {false, false, false, false}, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(CameraTest, WForOneSecondFliesTwelveUnitsIncludingUpwards)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    camera.followPath = false;
    camera.pitch = 30.0f;
    camera.update(deltaTime);
    const glm::vec3 start = camera.position;

    MovementKeys forward;
    forward.forward = true;
    // Four steps of 0.25 s at 12 units per second are 3 units each, so splitting the second into
    // frames must not change the total.
    for (int frame = 0; frame < 4; ++frame)
        camera.move(forward, 0.25f);

    EXPECT_NEAR(glm::length(camera.position - start), 12.0f, 1e-4f);
    // The sine of 30 degrees is 0.5, so 6 of the 12 units go upwards.
    EXPECT_NEAR(camera.position.y - start.y, 12.0f * std::sin(glm::radians(30.0f)), 1e-3f);
}

TEST_F(CameraTest, KeysDoNotMoveThePathCamera)
{
    Camera camera(fieldOfView, aspect, nearPlane, farPlane);
    const glm::vec3 start = camera.position;
    // W and A together, on a camera that still follows the path as it does from construction; in
    // free flight they would move it 12 units along each axis.
    const MovementKeys forwardAndLeft{true, false, true, false};
    camera.move(forwardAndLeft, 1.0f);
    EXPECT_EQ(camera.position, start);
}

} // namespace
