// When the scene's update draws shadow maps, read back from the depth
// textures themselves: every map in the first frame, none in a frame without
// a light to redraw (energy, cone and volume changes included), and a light
// moved by the animation step of frame n gets its new map in frame n + 1.

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/Globals.h"
#include "camera/Camera.h"
#include "render/Scene.h"
#include "scene/SceneObject.h"
#include "support/GlTestContext.h"
#include "support/SquareObject.h"
#include "support/StdoutCapture.h"

namespace {

// Frames long enough for one animation step each; the script's first event
// (2.6 s) is far beyond the few frames played here.
constexpr float frameTime = 1.0f / 30.0f;
// Written into a map by the test: a map that still holds it was not drawn.
// It reads back rounded to the map's depth precision.
constexpr float untouched = 0.5f;
constexpr float depthPrecision = 1e-6f;
// The spot light looks down -Z at the square from 10 units, then from 6.
const glm::vec3 spotStart{0.0f, 0.0f, 10.0f};
const glm::vec3 spotMoved{0.0f, 0.0f, 6.0f};
const glm::vec3 downZ{0.0f, 0.0f, -1.0f};
// The point light sits 5 units in front of the square: its -Z face sees the
// square at a distance of 5, stored over the far plane of 100.
const glm::vec3 pointPosition{0.0f, 0.0f, 5.0f};
constexpr float pointSquareDepth = 5.0f / 100.0f;
constexpr int spotCentre = 512;   // of the 1024 x 1024 map
constexpr int pointCentre = 1024; // of each 2048 x 2048 face
constexpr int negativeZFace = 5;

// A spot light's shadow projection: its whole outer cone (the kind's
// default of 20 degrees each side), square, over its clip range.
constexpr float spotFieldOfViewDegrees = 40.0f;
constexpr float spotNearPlane = 0.01f;
constexpr float spotFarPlane = 100.0f;

// Depth the spot map stores for the square's centre, seen from a light at
// position looking down -Z.
float spotDepthOfSquareFrom(const glm::vec3& position)
{
    const glm::mat4 projection =
        glm::perspective(glm::radians(spotFieldOfViewDegrees), 1.0f, spotNearPlane, spotFarPlane);
    const glm::mat4 view = glm::lookAt(position, position + downZ, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec4 clip = projection * view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    return clip.z / clip.w * 0.5f + 0.5f;
}

float readDepth(GLuint texture, int x, int y, int layer)
{
    float depth = -1.0f;
    glGetTextureSubImage(texture, 0, x, y, layer, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, sizeof(depth), &depth);
    return depth;
}

class ShadowTiming : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        screenWidth = 32;
        screenHeight = 32;
        msaaSamples = 4;
        camera = std::make_unique<Camera>(85.0f, 1.0f, 0.1f, 120.0f);
        StdoutCapture quiet;
        scene = std::make_unique<Scene>(camera.get(), windowFormat());
        LightParameters spot(spotStart, glm::vec3(1.0f));
        spot.direction = downZ;
        scene->lightManager->addSpotLight(spot);
        scene->lightManager->addPointLight(LightParameters(pointPosition, glm::vec3(1.0f)));
        // The only caster: the square at z = 0.
        scene->objects["square"] = std::make_shared<SquareObject>(glm::mat4(1.0f));
        ASSERT_EQ(quiet.text(), "");
        // The frame loop keeps depth testing on for the whole run.
        glEnable(GL_DEPTH_TEST);
        deltaTime = frameTime;
    }
    void TearDown() override
    {
        scene.reset();
        glDisable(GL_DEPTH_TEST);
    }

    SpotLight& spot() { return scene->lightManager->spotLights[0]; }
    PointLight& point() { return scene->lightManager->pointLights[0]; }

    // A drawn frame: its shadow pass, then its step.
    void frame()
    {
        camera->update(deltaTime);
        scene->renderFrame(deltaTime);
    }
    // A frame played without drawing (a capture's pre-roll, a jump).
    void playedFrame()
    {
        camera->update(deltaTime);
        scene->advanceWithoutDrawing(deltaTime);
    }

    // Overwrites both maps, so that a later draw shows.
    void stampBothMaps()
    {
        glClearTexImage(spot().depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &untouched);
        glClearTexImage(point().depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &untouched);
        ASSERT_NEAR(readDepth(spot().depthMap, spotCentre, spotCentre, 0), untouched, depthPrecision);
        ASSERT_NEAR(readDepth(point().depthMap, pointCentre, pointCentre, negativeZFace), untouched, depthPrecision);
    }

    // The spot light's next step moves it to `position`.
    void moveSpotAtTheNextStep(const glm::vec3& position)
    {
        LightParameters moved = spot().parameters;
        moved.position = position;
        moved.moves = true;
        spot().queueTransition(moved, 0.0f, 0.0f);
    }

    float spotMapCentre() { return readDepth(spot().depthMap, spotCentre, spotCentre, 0); }
    float pointMapCentre() { return readDepth(point().depthMap, pointCentre, pointCentre, negativeZFace); }

    std::unique_ptr<Camera> camera;
    std::unique_ptr<Scene> scene;
};

TEST_F(ShadowTiming, FirstFrameDrawsEveryMapThenNoneWithoutAChangeOfPose)
{
    frame();
    EXPECT_NEAR(spotMapCentre(), spotDepthOfSquareFrom(spotStart), 1e-5f);
    EXPECT_NEAR(pointMapCentre(), pointSquareDepth, 1e-5f);

    stampBothMaps();
    frame();
    EXPECT_NEAR(spotMapCentre(), untouched, depthPrecision) << "a frame without a changed light drew the spot map";
    EXPECT_NEAR(pointMapCentre(), untouched, depthPrecision) << "a frame without a changed light drew the point map";

    // Energy, cone and volume change in this frame's step, the pose does not:
    // neither this frame nor the next draws a map.
    spot().fadeOut(1.0f);
    point().fadeOut(1.0f);
    frame();
    ASSERT_LT(spot().parameters.energy.x, 1.0f) << "the spot light's step ran";
    ASSERT_LT(spot().parameters.cutOff, spot().initialParameters.cutOff);
    ASSERT_LT(point().parameters.energy.x, 1.0f) << "the point light's step ran";
    frame();
    EXPECT_NEAR(spotMapCentre(), untouched, depthPrecision) << "an energy and cone change redrew the spot map";
    EXPECT_NEAR(pointMapCentre(), untouched, depthPrecision) << "an energy change redrew the point map";
}

TEST_F(ShadowTiming, ALightMovedInFrameNGetsItsNewMapInFrameNPlusOne)
{
    frame();
    stampBothMaps();

    // Frame n: the step moves the spot light after the frame's shadow pass.
    moveSpotAtTheNextStep(spotMoved);
    frame();
    ASSERT_EQ(spot().parameters.position, spotMoved) << "the step of frame n moved the light";
    EXPECT_NEAR(spotMapCentre(), untouched, depthPrecision) << "frame n drew the map before its step moved the light";

    // Frame n + 1 draws the map from the new pose, and only the moved light's.
    frame();
    const float nearer = spotDepthOfSquareFrom(spotMoved);
    ASSERT_GT(std::fabs(nearer - spotDepthOfSquareFrom(spotStart)), 1e-4f) << "the move shows in the map";
    EXPECT_NEAR(spotMapCentre(), nearer, 1e-5f);
    EXPECT_NEAR(pointMapCentre(), untouched, depthPrecision) << "the point light did not change";

    // And frame n + 2 draws nothing again.
    stampBothMaps();
    frame();
    EXPECT_NEAR(spotMapCentre(), untouched, depthPrecision);
    EXPECT_NEAR(pointMapCentre(), untouched, depthPrecision);
}

TEST_F(ShadowTiming, FramesPlayedWithoutDrawingLeaveTheMapsToTheNextDrawnFrame)
{
    frame();
    stampBothMaps();

    moveSpotAtTheNextStep(spotMoved);
    playedFrame();
    playedFrame();
    ASSERT_EQ(spot().parameters.position, spotMoved);
    EXPECT_NEAR(spotMapCentre(), untouched, depthPrecision) << "a frame played without drawing drew a map";

    // The first drawn frame draws the moved light's map, as a run that drew
    // every frame would have by then, and only that one.
    frame();
    EXPECT_NEAR(spotMapCentre(), spotDepthOfSquareFrom(spotMoved), 1e-5f);
    EXPECT_NEAR(pointMapCentre(), untouched, depthPrecision) << "the point light did not change";
}

} // namespace
