// One frame of the scene on the real driver: which passes run under which
// conditions, and the uniforms and units each pass leaves in its program.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/type_ptr.hpp>

#include "app/Application.h"
#include "app/Globals.h"
#include "gl/PassProfiler.h"
#include "camera/Camera.h"
#include "lights/SLParticleSystem.h"
#include "render/Scene.h"
#include "render/ShowScript.h"
#include "render/FrameUniforms.h"
#include "render/VolumetricLighting.h"
#include "render/SceneAssembly.h"
#include "lights/LightsBlock.h"
#include "scene/SceneObjectGeometry.h"
#include "support/BlockMembers.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

// Records the names of the GPU passes a frame runs, in order.
class PassRecorder : public PassProfiler {
public:
    // Passes timed on another clock are left out, so the lists the tests compare hold GPU passes
    // alone.
    void beginPass(const char* name, PassClock clock) override
    {
        if (clock == PassClock::gpu)
            passes.emplace_back(name);
    }
    void endPass(const char*, PassClock) override {}

    std::vector<std::string> passes;
};

// The draw framebuffer bound at the end of one pass.
class SceneTargetAfterPass : public PassProfiler {
public:
    explicit SceneTargetAfterPass(std::string pass) : pass_(std::move(pass)) {}
    void beginPass(const char*, PassClock) override {}
    // Runs while the pass's framebuffer is still bound. Because pass_ is a std::string, the
    // comparison is by characters and not by address. If a pass of that name ran more than once,
    // the last one would count.
    void endPass(const char* name, PassClock clock) override
    {
        if (clock == PassClock::gpu && name == pass_)
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    }

    // Stays 0 if the pass did not run, and is also 0 if it drew into the window. The test that
    // uses it rejects both.
    GLint framebuffer = 0;

private:
    std::string pass_;
};

// Builds a whole Scene with the show's lights for each test, so switches and shadow maps start
// afresh. The tests change blends or lights on the scene and then compare the pass names of a
// frame.
class SceneFrame : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // These globals are set before the scene is built, so that its targets start from them. 64
        // by 48 has the 4:3 aspect ratio given to the camera below.
        screenWidth = 64;
        screenHeight = 48;
        msaaSamples = 4;
        camera = std::make_unique<Camera>(85.0f, 4.0f / 3.0f, 0.1f, 120.0f);
        camera->update(deltaTime);
        // Shader and framebuffer errors go to stdout, so an empty capture after the scene is built
        // stands for success.
        StdoutCapture quiet;
        scene = std::make_unique<Scene>(camera.get(), windowFormat());
        addShowLights(*scene->lightManager);
        ASSERT_EQ(quiet.text(), "") << "the shipped programs build";
        deltaTime = 1.0f / 30.0f;
    }
    void TearDown() override
    {
        // The global points at a recorder in some test's stack frame while a frame runs. Clearing
        // it here covers a frame that was left early by an exception.
        passProfiler = nullptr;
        // The scene works with the raw camera pointer it was given, so it has to go before the
        // camera does.
        scene.reset();
    }

    // Renders once and returns the names in the order they began. Nothing is reset between calls,
    // so a second call in the same test sees a later frame, without the shadow passes.
    std::vector<std::string> passesOfOneFrame()
    {
        PassRecorder recorder;
        passProfiler = &recorder;
        scene->renderFrame(deltaTime);
        // The recorder is a local, so the global must let go of it before this method returns.
        passProfiler = nullptr;
        return recorder.passes;
    }

    // The passes of a frame after the first, whose shadow maps are drawn.
    std::vector<std::string> passesOfALaterFrame()
    {
        // This frame goes unrecorded and takes the shadow passes with it. Without it the returned
        // list would begin with three "shadow" entries.
        scene->renderFrame(deltaTime);
        return passesOfOneFrame();
    }

    // An unknown or optimised-out name has location -1, and the query then leaves the value at
    // -99. Since several expected units are 0, starting from 0 would hide a missing uniform.
    GLint uniformInt(const Shader& shader, const std::string& name) const
    {
        GLint value = -99;
        glGetUniformiv(shader.programId, glGetUniformLocation(shader.programId, name.c_str()), &value);
        return value;
    }
    // GL writes as many floats as the uniform has components, so the buffer has room for a vec4
    // but not for a matrix. The first component is returned.
    GLfloat uniformFloat(const Shader& shader, const std::string& name) const
    {
        GLfloat value[4] = {-99.0f, -99.0f, -99.0f, -99.0f};
        glGetUniformfv(shader.programId, glGetUniformLocation(shader.programId, name.c_str()), value);
        return value[0];
    }

    std::unique_ptr<Camera> camera;
    std::unique_ptr<Scene> scene;
};

using Passes = std::vector<std::string>;

TEST_F(SceneFrame, FirstFrameDrawsEveryShadowMapThenTheDust)
{
    // One shadow pass for each of the show's three lights, drawn although no light has been
    // switched on.
    EXPECT_EQ(passesOfOneFrame(),
              (Passes{"shadow", "shadow", "shadow", "dust", "scene", "particles", "combine"}));
}

TEST_F(SceneFrame, DarkSceneRunsOnlyTheScenePassesAndTheCombine)
{
    EXPECT_EQ(passesOfALaterFrame(), (Passes{"dust", "scene", "particles", "combine"}));
}

TEST_F(SceneFrame, LitSpotLightAddsTheVolumetricPassAndItsBlurs)
{
    // Switched on before the unrecorded frame, so the recorded one shows the steady state:
    // volumetric light and its blur come after the particles and before the combine.
    scene->lightManager->spotLights[0].isActive = true;
    EXPECT_EQ(passesOfALaterFrame(), (Passes{"dust", "scene", "particles", "volumetric", "blur", "combine"}));
}

TEST_F(SceneFrame, PencilAddsTheDepthPrepassBeforeTheScenePass)
{
    scene->hatchingBlend = 0.5f;
    EXPECT_EQ(passesOfALaterFrame(), (Passes{"dust", "prepass", "scene", "particles", "combine"}));
    // The prepass depends on hatching being present and not on its amount, so a full blend gives
    // the same list as a half one. The shadow maps are already drawn, so no further warm-up frame
    // is needed.
    scene->hatchingBlend = 1.0f;
    EXPECT_EQ(passesOfOneFrame(), (Passes{"dust", "prepass", "scene", "particles", "combine"}));
}

TEST_F(SceneFrame, PositiveContourBlendAddsTheContourPass)
{
    scene->contourBlend = 0.25f;
    EXPECT_EQ(passesOfALaterFrame(), (Passes{"dust", "scene", "particles", "contour", "combine"}));
    // Back at 0 the pass must disappear again: the blend is looked at in each frame and nothing
    // stays switched on.
    scene->contourBlend = 0.0f;
    EXPECT_EQ(passesOfOneFrame(), (Passes{"dust", "scene", "particles", "combine"}));
}

TEST_F(SceneFrame, TheSceneTargetWritesOnlyTheOutputsTheFrameShows)
{
    struct Case {
        float hatching;
        float contours;
        std::vector<GLint> drawBuffers;
    };
    const GLint none = GL_NONE;
    // In these rows the lit output is written while hatching is below 1, the hatched one when it
    // is above 0, and the normals when contours are above 0. An unused output leaves GL_NONE in
    // its slot and the others keep their places: hatching 1 without contours gives none,
    // attachment 1, none.
    const std::vector<Case> cases = {
        {0.0f, 0.0f, {GL_COLOR_ATTACHMENT0, none, none}},
        {0.5f, 0.25f, {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2}},
        {1.0f, 1.0f, {none, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2}},
        {1.0f, 0.0f, {none, GL_COLOR_ATTACHMENT1, none}},
    };
    for (const Case& c : cases) {
        scene->hatchingBlend = c.hatching;
        scene->contourBlend = c.contours;
        // The framebuffer the scene pass left bound is the one it drew into.
        SceneTargetAfterPass drawnInto("scene");
        passProfiler = &drawnInto;
        scene->renderFrame(deltaTime);
        passProfiler = nullptr;
        // Fatal, because framebuffer 0 has no colour attachments and the queries below would
        // describe the window.
        ASSERT_NE(drawnInto.framebuffer, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawnInto.framebuffer));
        // Starts at -1, since 0 is GL_NONE and an unanswered query would look like a disabled
        // output.
        std::vector<GLint> drawBuffers(3, -1);
        for (GLint i = 0; i < 3; ++i)
            glGetIntegerv(GL_DRAW_BUFFER0 + i, &drawBuffers[static_cast<std::size_t>(i)]);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(drawBuffers, c.drawBuffers) << "hatching " << c.hatching << ", contours " << c.contours;
        // Its colour attachments are the scene target's textures.
        GLint lit = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawnInto.framebuffer));
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &lit);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(static_cast<GLuint>(lit), scene->scenePass.target.colorTextures[sceneAttachment::lit]);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneFrame, RaisedBrightnessAddsItsPassOverTheFinishedFrame)
{
    struct Case {
        float brightness;
        Passes passes;
    };
    // Half the threshold still counts as no overlay, so a brightness too small to matter adds no
    // pass.
    const std::vector<Case> cases = {
        {0.0f, {"dust", "scene", "particles", "combine"}},
        {overlayThreshold * 0.5f, {"dust", "scene", "particles", "combine"}},
        {0.3f, {"dust", "scene", "particles", "combine", "brightness"}},
    };
    // Gets the shadow passes out of the way before the first recorded frame.
    scene->renderFrame(deltaTime);
    for (const Case& c : cases) {
        PassRecorder recorder;
        passProfiler = &recorder;
        scene->renderFrame(deltaTime, c.brightness);
        passProfiler = nullptr;
        EXPECT_EQ(recorder.passes, c.passes) << "brightness " << c.brightness;
    }

    // The overlay lightens the window: a black frame grows brighter.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Sums red, green and blue of the middle pixel of the 64 by 48 window, giving 0 to 765. It
    // reads the bound read framebuffer, so the window has to be bound when it is called.
    const auto centre = [] {
        unsigned char pixel[4] = {};
        glReadPixels(32, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return static_cast<int>(pixel[0]) + pixel[1] + pixel[2];
    };
    scene->renderFrame(deltaTime, 0.0f);
    const int plain = centre();
    scene->renderFrame(deltaTime, 0.5f);
    // A rise of 60 in the sum is 20 of 255 per channel, well beyond rounding.
    EXPECT_GT(centre(), plain + 60) << "half brightness over the dark hall";
}

TEST_F(SceneFrame, PassesLeaveTheirUniformsAndUnits)
{
    // The three settings together bring in the volumetric, blur, contour and prepass passes. A
    // pass that did not run would not have sent the uniforms checked below.
    scene->lightManager->spotLights[0].isActive = true;
    scene->contourBlend = 0.5f;
    scene->hatchingBlend = 0.75f;
    passesOfOneFrame();

    EXPECT_EQ(uniformInt(scene->blurPass.program, "u_texture"), 0);
    GLfloat direction[2] = {};
    glGetUniformfv(scene->blurPass.program.programId, glGetUniformLocation(scene->blurPass.program.programId, "dir"), direction);
    EXPECT_EQ(glm::make_vec2(direction), glm::vec2(1.0f, 0.0f)) << "the horizontal pass ran last";

    EXPECT_EQ(uniformInt(scene->contourPass.program, "depthInformation"), 0);
    EXPECT_EQ(uniformInt(scene->contourPass.program, "normalInformation"), 1);
    // The near plane the fixture's camera was built with.
    EXPECT_FLOAT_EQ(uniformFloat(scene->contourPass.program, "nearZ"), 0.1f);
    // "farZ" is sent too, but the program takes the far plane as infinite.
    EXPECT_EQ(uniformInt(scene->contourPass.program, "MSCount"), msaaSamples);

    const Shader& combine = scene->combinePass.program;
    // These unit numbers are the positions in combineInputs further down, so a change to one must
    // be made in the other.
    EXPECT_EQ(uniformInt(combine, "litRender"), 0);
    EXPECT_EQ(uniformInt(combine, "tamRender"), 1);
    EXPECT_EQ(uniformInt(combine, "volumetricLights"), 2);
    EXPECT_EQ(uniformInt(combine, "contourMask"), 3);
    EXPECT_EQ(uniformInt(combine, "sceneDepth"), 4);
    // hatchingBlend arrives under this name. It differs from the contour blend of 0.5, so mixing
    // up the two would show.
    EXPECT_FLOAT_EQ(uniformFloat(combine, "blendMainTexture"), 0.75f);
    EXPECT_FLOAT_EQ(uniformFloat(combine, "contourBlend"), 0.5f);
    EXPECT_EQ(uniformInt(combine, "MSCount"), 4);

    // What the frame leaves bound.
    GLint value = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(static_cast<GLuint>(value), combine.programId);
    // The combine pass's inputs, each on the unit its sampler names.
    struct BoundInput {
        // Plain and multisample textures have separate binding points on the same unit, so the
        // query must fit the kind of texture. The wrong one would answer with some other texture
        // or 0.
        GLenum binding;
        GLuint texture;
    };
    const RenderTarget& sceneTarget = scene->scenePass.target;
    const BoundInput combineInputs[] = {
        {GL_TEXTURE_BINDING_2D_MULTISAMPLE, sceneTarget.colorTextures[sceneAttachment::lit]},
        {GL_TEXTURE_BINDING_2D_MULTISAMPLE, sceneTarget.colorTextures[sceneAttachment::hatched]},
        {GL_TEXTURE_BINDING_2D, scene->blurPass.horizontal.colorTextures[0]},
        {GL_TEXTURE_BINDING_2D, scene->contourPass.target.colorTextures[0]},
        {GL_TEXTURE_BINDING_2D_MULTISAMPLE, sceneTarget.depthTexture},
    };
    for (int unit = 0; unit < static_cast<int>(std::size(combineInputs)); ++unit) {
        // The binding queries answer for the active unit, so the unit has to be selected first.
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glGetIntegerv(combineInputs[unit].binding, &value);
        EXPECT_EQ(static_cast<GLuint>(value), combineInputs[unit].texture) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(value, 0);
    // The combine pass's own state: nothing is restored for what follows.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(SceneFrame, VolumetricProgramReadsTheFramesLightsAndCamera)
{
    // A reference into the scene's own light list, so the later changes to beam are what the next
    // update reads.
    SpotLight& beam = scene->lightManager->spotLights[0];
    beam.isActive = true;
    VolumetricLighting& volumetric = *scene->volumetricPass.lighting;
    const Shader& program = volumetric.shader;
    const GLuint shaft = program.programId;

    // As the frame does: the blocks written once, then the pass prepared.
    scene->frameUniforms.update(*camera, *scene->lightManager);
    volumetric.prepare(*scene->lightManager, scene->scenePass.target.depthTexture);
    EXPECT_EQ(currentProgram, shaft);
    EXPECT_EQ(uniformInt(program, "sceneDepth"), 1) << "the unit after the one shadow map";
    EXPECT_EQ(blockInt(shaft, "spotLights[0].isActive"), 1);
    EXPECT_EQ(blockInt(shaft, "spotLightsVolume[0].phi"), 20000);
    EXPECT_EQ(blockInt(shaft, "spotLightsVolume[0].hasVolume"), 1);
    // The block holds cosines where the light's parameters hold angles: 0.990268 is the cosine of
    // 8 degrees and 0.939693 that of 20. The inner cut-off is therefore the larger number here,
    // though it is the smaller angle.
    EXPECT_NEAR(blockFloat(shaft, "spotLights[0].cutOff"), 0.990268f, 1e-5f);
    EXPECT_NEAR(blockFloat(shaft, "spotLights[0].outerCutOff"), 0.939693f, 1e-5f);
    EXPECT_EQ(blockMat4(shaft, "lightProjectionMatrix[0]"), beam.projectionMatrix);
    EXPECT_EQ(blockMat4(shaft, "lightViewMatrix[0]"), beam.viewMatrix);
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D_MULTISAMPLE, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), scene->scenePass.target.depthTexture);
    glActiveTexture(GL_TEXTURE0);
    // The beam's shadow map takes unit 0, which is why the scene depth sits on unit 1.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), beam.depthMap);

    // The next frame's values reach the program: the switch, the lamp's
    // power and the camera.
    beam.parameters.phi = 123;
    beam.isActive = false;
    // The position is set without a call to camera->update, so the view matrix stays as it was.
    // inverseView is therefore expected from the view the camera still holds, while viewPos
    // follows the new position.
    camera->position = glm::vec3(1.0f, 2.0f, 3.0f);
    scene->frameUniforms.update(*camera, *scene->lightManager);
    volumetric.prepare(*scene->lightManager, scene->scenePass.target.depthTexture);
    // A lamp that is switched off still has its values sent: the power changes to 123 in the same
    // update that clears its switch.
    EXPECT_EQ(blockInt(shaft, "spotLightsVolume[0].phi"), 123);
    EXPECT_EQ(blockInt(shaft, "spotLights[0].isActive"), 0);
    EXPECT_EQ(blockVec3(shaft, "viewPos"), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(blockMat4(shaft, "inverseView"), glm::inverse(camera->view));
    EXPECT_EQ(blockMat4(shaft, "inverseProjection"), glm::inverse(camera->projection));
    // Unchanged, the blocks are not sent again.
    EXPECT_FALSE(scene->frameUniforms.camera.write(cameraBlockOf(*camera)));
    EXPECT_FALSE(scene->frameUniforms.lights.write(lightsBlockOf(*scene->lightManager)));
}

TEST(ShowScriptTiming, EveryEventFiresNearItsRunningSum)
{
    // The script's delays, run by the timeline at the demo's animation step.
    // A fired event hands its delay from before the step (not the part of the
    // step left after its moment) to the next one, so each firing can shift
    // the rest of the script by up to a step: at 60 steps a second the show
    // ends three steps late. More than that would be a fault of the timeline.
    const float runningSums[showScriptEventCount] = {2.6f,  13.6f, 14.1f, 15.1f, 28.1f,  29.5f,  34.5f, 50.5f,
                                                     53.5f, 56.5f, 59.5f, 65.5f, 80.5f,  83.5f,  86.5f, 96.5f,
                                                     105.5f, 108.5f, 112.5f, 113.7f, 115.7f, 119.7f};
    ASSERT_NE(sharedGlWindow(), nullptr);
    screenWidth = 32;
    screenHeight = 32;
    Camera camera(85.0f, 1.0f, 0.1f, 120.0f);
    // Held by pointer so that the capture can end before the checks. gtest reports failures on
    // stdout, and they would otherwise be swallowed.
    std::unique_ptr<StdoutCapture> quiet = std::make_unique<StdoutCapture>();
    Scene scene(&camera, windowFormat());
    registerShowScript(scene);
    quiet.reset();
    ASSERT_EQ(scene.timeline.size(), static_cast<std::size_t>(showScriptEventCount));

    Timeline recorded;
    std::vector<double> firedAt;
    double now = 0.0;
    // Copies the delays into a second timeline whose callbacks note the time, so the script's real
    // actions do not run and no frame is drawn. The callbacks hold references to now and firedAt,
    // which are declared in this test and outlive the run.
    for (const TimelineEvent& event : scene.timeline.events())
        recorded.addEvent(event.delay, [&firedAt, &now] { firedAt.push_back(now); });
    const float step = 1.0f / 60.0f;
    // 7500 steps are 125 seconds, which leaves room for the last event at 119.7 even when it fires
    // late.
    for (int frame = 0; frame < 125 * 60; ++frame) {
        // Advanced before the timeline runs, so an event is stamped with the end of the step it
        // fired in.
        now += step;
        recorded.runTimeline(step);
    }
    ASSERT_EQ(firedAt.size(), static_cast<std::size_t>(showScriptEventCount));
    // 3.5 steps are about 0.058 seconds: the three steps of lag described above and half a step
    // for rounding.
    for (int i = 0; i < showScriptEventCount; ++i)
        EXPECT_NEAR(firedAt[i], runningSums[i], 3.5 * step) << "event " << i + 1;
    EXPECT_GE(firedAt.front(), runningSums[0]) << "never before its time";
    // No earlier event can have delayed the first one, so it must fire within a single step, from
    // 2.6 to about 2.617 seconds. The last term absorbs rounding.
    EXPECT_LE(firedAt.front(), runningSums[0] + step + 1e-4);
}

TEST(SceneAssembly, BuildsTheDarkDojoWithItsThreeLights)
{
    ASSERT_NE(sharedGlWindow(), nullptr);
    screenWidth = 64;
    screenHeight = 48;
    msaaSamples = 4;
    Camera camera(85.0f, 4.0f / 3.0f, 0.1f, 120.0f);
    StdoutCapture loading;
    std::unique_ptr<Scene> scene = buildScene(&camera, windowFormat());
    // Loading may print other lines, so the text is searched for signs of failure and not required
    // to be empty.
    const std::string printed = loading.text();
    EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("failed"), std::string::npos) << printed;

    const LightManager& lights = *scene->lightManager;
    ASSERT_EQ(lights.pointLights.size(), 2u);
    ASSERT_EQ(lights.spotLights.size(), 1u);
    EXPECT_EQ(lights.lightCount, 3);
    EXPECT_EQ(lights.pointLights[0].parameters.position, glm::vec3(-10.9087f, 4.79055f, -1.31333f));
    EXPECT_EQ(lights.pointLights[1].parameters.position, glm::vec3(10.4277f, 4.78483f, -0.128228f));
    const SpotLight& beam = lights.spotLights[0];
    EXPECT_EQ(beam.parameters.phi, 20000);
    EXPECT_TRUE(beam.parameters.hasVolume);
    EXPECT_FLOAT_EQ(beam.parameters.tau, 0.01f);
    EXPECT_GT(beam.parameters.cutOff, 0.0f) << "zeros stand for the spot kind's defaults";
    // These are angles, so the outer one is larger. The cosines sent to the shaders compare the
    // other way round.
    EXPECT_GT(beam.parameters.outerCutOff, beam.parameters.cutOff);
    // The casts give the list one element type. Pointers to two different light classes would not
    // deduce.
    for (const Light* light : {static_cast<const Light*>(&lights.pointLights[0]),
                               static_cast<const Light*>(&lights.pointLights[1]), static_cast<const Light*>(&beam)})
        EXPECT_FALSE(light->isActive);

    ASSERT_EQ(scene->objects.size(), 1u);
    // at() throws if the name is missing, and the cast gives null if the object is of another
    // kind.
    auto room = std::dynamic_pointer_cast<SceneObjectGeometry>(scene->objects.at("first_room"));
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->model->meshes.empty()) << "the dojo was imported";
    // The model has z up and the world has y up, so the room is turned by -90 degrees about x: (0,
    // 0, 1) becomes (0, 1, 0), and (0, 1, 0) becomes (0, 0, -1). With w at 1, a stray translation
    // would show as well.
    const glm::vec4 up = room->transform * glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    // The cosine of 90 degrees is not exactly 0 in floats, hence the tolerance.
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    EXPECT_NEAR(up.z, 0.0f, 1e-6f);
    const glm::vec4 north = room->transform * glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(north.z, -1.0f, 1e-6f);
    EXPECT_NEAR(north.y, 0.0f, 1e-6f);
}

} // namespace
