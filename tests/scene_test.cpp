/*
 * Builds a Scene on a real GL context and checks its state at start, while stepping, while
 * rendering and along the whole show. The fixture sets the global screen size, creates the camera
 * and the scene, and registers the show script. After that the tests move time forward with
 * advanceWithoutDrawing or renderFrame and read the timeline, the lights and the blend values.
 * Show time is the sum of the frame times passed in, so the checks depend on no real clock.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/Globals.h"
#include "camera/Camera.h"
#include "lights/SLParticleSystem.h"
#include "render/Scene.h"
#include "render/ShowScript.h"
#include "render/SceneAssembly.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

constexpr std::uint32_t testWidth = 64;
constexpr std::uint32_t testHeight = 48;

class SceneSetUp : public GlTest {
protected:
    // The globals are written before the Scene is built, because its render targets are expected
    // at 64 by 48. The camera has to exist first as well: the scene keeps the raw pointer it is
    // given.
    void SetUp() override
    {
        GlTest::SetUp();
        screenWidth = testWidth;
        screenHeight = testHeight;
        msaaSamples = 4;
        camera = std::make_unique<Camera>(85.0f, 4.0f / 3.0f, 0.1f, 120.0f);
        scene = std::make_unique<Scene>(camera.get(), windowFormat());
        registerShowScript(*scene);
    }
    // The scene goes before the camera its raw pointer refers to.
    void TearDown() override
    {
        scene.reset();
        camera.reset();
    }

    // Runs frames of the given length until the show time is reached.
    void playUntil(float showTime, float frameTime)
    {
        deltaTime = frameTime;
        // The half frame keeps rounding in the summed time from adding or losing a frame. With
        // frames of 1/30 s and a target of 2.5 s, the 75th frame starts at 2.467 (2.483 < 2.5) and
        // a 76th does not (2.517).
        while (elapsed + frameTime * 0.5f < showTime) {
            camera->update(deltaTime);
            scene->advanceWithoutDrawing(deltaTime);
            elapsed += frameTime;
        }
    }

    std::unique_ptr<Camera> camera;
    std::unique_ptr<Scene> scene;
    // Carries over from one playUntil call to the next, so targets are absolute show times and
    // must rise within a test; an earlier target runs no frame.
    float elapsed = 0.0f;
};

TEST_F(SceneSetUp, StartsEmptyWithTheWholeScriptQueued)
{
    EXPECT_TRUE(scene->objects.empty());
    EXPECT_EQ(scene->timeline.size(), static_cast<std::size_t>(showScriptEventCount));
    EXPECT_FLOAT_EQ(scene->timeline.events().front().delay, 2.6f);
    EXPECT_FLOAT_EQ(scene->timeline.events().back().delay, 4.0f);
    EXPECT_EQ(scene->tweens.size(), 0u);
    EXPECT_EQ(scene->hatchingBlend, 0.0f);
    EXPECT_EQ(scene->contourBlend, 0.0f);
    EXPECT_EQ(scene->camera, camera.get());
    for (const RenderTarget* target : {&scene->scenePass.target, &scene->contourPass.target}) {
        EXPECT_EQ(target->width, static_cast<int>(testWidth));
        EXPECT_EQ(target->height, static_cast<int>(testHeight));
    }
    // The glow in the air is drawn and blurred at a reduced size.
    const int divisor = Scene::volumetricDivisor;
    for (const RenderTarget* target :
         {&scene->volumetricPass.target, &scene->blurPass.vertical, &scene->blurPass.horizontal}) {
        // Division rounded up, so a size that does not divide evenly gets one more texel instead
        // of losing its edge. A divisor of 5, for example, would turn 64 by 48 into 13 by 10.
        EXPECT_EQ(target->width, (static_cast<int>(testWidth) + divisor - 1) / divisor);
        EXPECT_EQ(target->height, (static_cast<int>(testHeight) + divisor - 1) / divisor);
    }
    EXPECT_TRUE(scene->scenePass.target.multisampled);
    // The contour pass resolves its samples into one ink value per pixel.
    EXPECT_FALSE(scene->contourPass.target.multisampled);
    EXPECT_EQ(scene->scenePass.target.colorTextures.size(), 3u);
}

TEST_F(SceneSetUp, AnimationStepsGatherAtLeastOneSixtiethOfASecond)
{
    // Frames of 1/120 s: a step every second frame, with the gathered time.
    deltaTime = 1.0f / 120.0f;
    scene->advanceWithoutDrawing(deltaTime);
    EXPECT_FLOAT_EQ(scene->timeline.events().front().delay, 2.6f) << "no step yet";
    EXPECT_FLOAT_EQ(scene->updateAccumulator, 1.0f / 120.0f);
    scene->advanceWithoutDrawing(deltaTime);
    // The second frame brings the gathered time to 1/60 s, which is enough for a step. That step
    // uses all of it, so the accumulator is back at exactly zero.
    EXPECT_NEAR(scene->timeline.events().front().delay, 2.6f - 1.0f / 60.0f, 1e-6f);
    EXPECT_EQ(scene->updateAccumulator, 0.0f);
    // Frames of 0.1 s: one step per frame with the whole frame time.
    deltaTime = 0.1f;
    scene->advanceWithoutDrawing(deltaTime);
    EXPECT_NEAR(scene->timeline.events().front().delay, 2.6f - 1.0f / 60.0f - 0.1f, 1e-6f);
}

TEST_F(SceneSetUp, UpdateAndRenderRunWithoutLightsOrObjects)
{
    deltaTime = 0.1f;
    StdoutCapture output;
    // Past the first events, which need lights the scene does not have.
    for (int frame = 0; frame < 200; ++frame) {
        scene->renderFrame(deltaTime);
    }
    EXPECT_EQ(output.text(), "");
    EXPECT_LT(scene->timeline.size(), static_cast<std::size_t>(showScriptEventCount));
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    // The combine pass's state, which the frame ends on: it restores nothing.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(SceneSetUp, TheShowPlaysItsLightsAndBlendsOnSchedule)
{
    addShowLights(*scene->lightManager);
    LightManager& lights = *scene->lightManager;
    ASSERT_EQ(lights.pointLights.size(), 2u);
    ASSERT_EQ(lights.spotLights.size(), 1u);
    const SpotLight& beam = lights.spotLights[0];
    const PointLight& west = lights.pointLights[0];
    const PointLight& east = lights.pointLights[1];
    // Longer than the 1/60 s a step needs, so every frame here steps the animation.
    constexpr float frame = 1.0f / 30.0f;

    playUntil(2.5f, frame);
    EXPECT_FALSE(beam.isActive) << "dark before the flicker";
    EXPECT_FALSE(west.isActive);
    playUntil(6.0f, frame);
    EXPECT_TRUE(beam.isActive) << "the beam flickered on at 2.6 s";
    EXPECT_TRUE(beam.particlesEnabled);
    playUntil(14.5f, frame);
    EXPECT_FALSE(beam.isActive) << "faded out from 13.6 s over 0.5 s";
    EXPECT_FALSE(beam.particlesEnabled) << "dust switched off at 14.1 s";
    playUntil(29.3f, frame);
    EXPECT_FALSE(east.isActive);
    playUntil(33.0f, frame);
    EXPECT_TRUE(east.isActive) << "fades in from 29.5 s";
    EXPECT_FALSE(west.isActive);
    playUntil(38.0f, frame);
    EXPECT_TRUE(west.isActive) << "fades in from 34.5 s";
    EXPECT_EQ(scene->contourBlend, 0.0f);
    playUntil(52.7f, frame);
    EXPECT_EQ(scene->contourBlend, 1.0f) << "first contour tween 50.5 s to 52.5 s";
    playUntil(62.0f, frame);
    EXPECT_EQ(scene->contourBlend, 0.0f);
    playUntil(72.0f, frame);
    // At 72 s the tween is 6.5 s into its 13 s, half way. The wide band around 0.5 leaves the
    // exact easing curve open.
    EXPECT_GT(scene->hatchingBlend, 0.3f);
    EXPECT_LT(scene->hatchingBlend, 0.7f) << "hatching rises from 65.5 s over 13 s";
    playUntil(125.0f, frame);
    EXPECT_EQ(scene->hatchingBlend, 1.0f);
    EXPECT_EQ(scene->contourBlend, 1.0f);
    EXPECT_EQ(scene->timeline.size(), 0u);
    EXPECT_EQ(scene->tweens.size(), 0u);
    EXPECT_TRUE(beam.isActive) << "the beam returns softer at 113.7 s";
    EXPECT_NEAR(beam.parameters.energy.x, 0.6f, 1e-4f);
    EXPECT_NEAR(west.parameters.energy.x, 0.5f, 1e-4f);
    EXPECT_NEAR(east.parameters.energy.x, 0.5f, 1e-4f);
    // The checks above look at x alone; this one covers y and z too.
    for (const glm::vec3& energy : {beam.parameters.energy, west.parameters.energy, east.parameters.energy})
        EXPECT_FALSE(std::isnan(energy.x) || std::isnan(energy.y) || std::isnan(energy.z));
}

} // namespace
