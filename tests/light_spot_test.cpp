// Spot lights against the real driver: the compare-mode shadow map, the
// index counter, the kind defaults, matrices and frustum, the transition
// rules (non-moving transitions keep the pose, moving ones dirty the map),
// the values pushed into the dust, flicker and fade-out through the light
// itself, and the matrices uploaded to a program.

#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include "lights/LightManager.h"
#include "lights/SLParticleSystem.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

// One update at 60 Hz, the unit the tests count time in: 15 updates make 0.25 s and 30 make 0.5 s.
constexpr float frame = 1.0f / 60.0f;
// This is pi / 180. Cones are kept in degrees while std::tan and std::cos take radians, so 20
// degrees goes in as about 0.349.
constexpr float degreesToRadians = 0.017453292f;

// The cone, attenuation and bias are not set here, which lets the tests see the kind defaults fill
// them in. The direction is deliberately usable as it stands although its length is about 0.994,
// not 1, so code that normalises it gives a slightly different vector.
LightParameters demoSpot()
{
    LightParameters p({6.95f, 17.0f, 10.0f}, {1.0f, 1.0f, 1.0f});
    p.direction = {-0.54f, -0.83f, -0.09f};
    p.hasVolume = true;
    p.phi = 20000;
    return p;
}

class SpotLightTest : public GlTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, so that what it prepares for GL is there when the
        // manager is built.
        GlTest::SetUp();
        manager = std::make_unique<LightManager>();
    }

    // The reference points into the manager's own list. A test that adds several lights indexes
    // the list instead of holding an earlier reference while the list grows.
    SpotLight& add(const LightParameters& parameters)
    {
        const int slot = manager->addSpotLight(parameters);
        return manager->spotLights[slot];
    }

    std::unique_ptr<LightManager> manager;
};

GLint textureParameter(GLuint texture, GLenum name)
{
    // A failed query leaves the value untouched, so it stays 0 and fails the comparison with any
    // of the non-zero enums expected below. The lookup goes by texture name and binds nothing.
    GLint value = 0;
    glGetTextureParameteriv(texture, name, &value);
    return value;
}

TEST_F(SpotLightTest, ShadowMapIs1024DepthWithCompareMode)
{
    const SpotLight& light = add(demoSpot());
    ASSERT_TRUE(glIsTexture(light.depthMap));
    GLint width = 0, height = 0, depthBits = 0, format = 0;
    glGetTextureLevelParameteriv(light.depthMap, 0, GL_TEXTURE_WIDTH, &width);
    glGetTextureLevelParameteriv(light.depthMap, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTextureLevelParameteriv(light.depthMap, 0, GL_TEXTURE_DEPTH_SIZE, &depthBits);
    glGetTextureLevelParameteriv(light.depthMap, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 1024);
    // The format is unsized, so the driver picks the number of depth bits and only their presence
    // can be checked.
    EXPECT_GT(depthBits, 0);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT);
    EXPECT_EQ(textureParameter(light.depthMap, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(light.depthMap, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(light.depthMap, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_BORDER);
    EXPECT_EQ(textureParameter(light.depthMap, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_BORDER);
    EXPECT_EQ(textureParameter(light.depthMap, GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
    EXPECT_EQ(textureParameter(light.depthMap, GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
    float border[4] = {0, 0, 0, 0};
    glGetTextureParameterfv(light.depthMap, GL_TEXTURE_BORDER_COLOR, border);
    // With clamping to a border of 1.0 and a less-or-equal compare, a lookup beside the map passes
    // for every reference depth up to 1, so ground outside the map counts as lit.
    for (float component : border)
        EXPECT_EQ(component, 1.0f);
    // Starting from -1 means the 0 checked next must come from the query: making the light leaves
    // no 2D texture bound on the active unit.
    GLint bound2D = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2D);
    EXPECT_EQ(bound2D, 0);
}

TEST_F(SpotLightTest, IndexIsThePositionInItsManagersList)
{
    add(demoSpot());
    add(demoSpot());
    EXPECT_EQ(manager->spotLights[0].index, 0);
    EXPECT_EQ(manager->spotLights[1].index, 1);
    // A second scene in the same process numbers its lights from 0 again.
    LightManager secondScene;
    secondScene.addSpotLight(demoSpot());
    EXPECT_EQ(secondScene.spotLights[0].index, 0);
    // A light moves with its texture and dust, and deletes them when it goes.
    const GLuint texture = manager->spotLights[0].depthMap;
    // Both GL names are noted before the move, because the source light gives them up.
    const GLuint dustBuffer = manager->spotLights[0].particles->buffers[0];
    {
        // The moved light lives only in this block, so its destructor has run by the time the last
        // two checks ask whether the names still exist.
        const SpotLight moved = std::move(manager->spotLights[0]);
        EXPECT_EQ(moved.index, 0);
        EXPECT_EQ(moved.depthMap.get(), texture);
        EXPECT_EQ(moved.particles->buffers[0].get(), dustBuffer);
        // The source must read 0 after the move; if it kept the name, two lights would delete the
        // same texture.
        EXPECT_EQ(manager->spotLights[0].depthMap.get(), 0u);
        EXPECT_EQ(manager->spotLights[0].particles, nullptr);
        EXPECT_TRUE(glIsTexture(texture));
        EXPECT_TRUE(glIsBuffer(dustBuffer));
    }
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsBuffer(dustBuffer));
}

TEST_F(SpotLightTest, ZeroConeUsesDefaultsButFrustumSeesNone)
{
    const SpotLight& light = add(demoSpot());
    EXPECT_EQ(light.parameters.cutOff, 8.0f);
    EXPECT_EQ(light.parameters.outerCutOff, 20.0f);
    EXPECT_EQ(light.parameters.constant, 1.0f);
    EXPECT_EQ(light.parameters.linear, 0.0005f);
    EXPECT_EQ(light.parameters.quadratic, 0.00005f);
    EXPECT_EQ(light.parameters.bias, 0.000013f);
    // The defaults are filled in before the initial record is taken, so it holds 8 degrees and not
    // the 0 that was given.
    EXPECT_EQ(light.initialParameters.cutOff, 8.0f);
    EXPECT_EQ(light.parameters.phi, 20000);
    EXPECT_TRUE(light.particlesEnabled);

    // The shadow projection spans the 40 degree outer cone.
    EXPECT_NEAR(light.projectionMatrix[1][1], 1.0f / std::tan(20.0f * degreesToRadians), 1e-5f);
    // The projection stands on the left, so a world position goes through the view matrix first.
    EXPECT_EQ(light.lightSpaceMatrix, light.projectionMatrix * light.viewMatrix);
    // The frustum is built from the zero cone as given: degenerate planes,
    // so culling against it rejects nothing.
    EXPECT_EQ(light.frustum.fieldOfView, 0.0f);
    // The sphere is well behind the light: its offset (993, -517, -10) dotted with the direction
    // is about -106. A frustum with a real opening would reject it.
    EXPECT_FALSE(light.frustum.sphereOutside(glm::vec3(1000.0f, -500.0f, 0.0f), 1.0f));
}

TEST_F(SpotLightTest, GivenConeBuildsAMatchingFrustum)
{
    LightParameters p = demoSpot();
    // The cone is a half angle and the frustum takes the full one, hence 60 degrees below.
    p.outerCutOff = 30.0f;
    const SpotLight& light = add(p);
    EXPECT_EQ(light.frustum.fieldOfView, 60.0f);
    EXPECT_EQ(light.frustum.nearDistance, 0.01f);
    EXPECT_EQ(light.frustum.farDistance, 100.0f);
    const glm::vec3 onAxis = p.position + glm::normalize(p.direction) * 10.0f;
    EXPECT_TRUE(light.frustum.containsPoint(onAxis));
    // About 10 units behind the light, so on the wrong side of the near plane.
    EXPECT_FALSE(light.frustum.containsPoint(p.position - p.direction * 10.0f));
}

TEST_F(SpotLightTest, DustStartsWithTheLightsConeAndPower)
{
    const SpotLight& light = add(demoSpot());
    ASSERT_TRUE(light.particles);
    EXPECT_EQ(light.particles->updateShader, manager->particleUpdateShader.get());
    // The render shader is held by address, so the manager must stay in place for as long as its
    // dust draws.
    EXPECT_EQ(light.particles->renderShader, &manager->particleRenderShader);
    // These are cos 8 and cos 20 degrees: the dust gets the cone after the defaults, not the zeros
    // given.
    EXPECT_NEAR(light.particles->innerCos, 0.990268f, 1e-6f);
    EXPECT_NEAR(light.particles->outerCos, 0.939693f, 1e-6f);
    EXPECT_EQ(light.particles->position, glm::vec3(6.95f, 17.0f, 10.0f));
    EXPECT_EQ(light.particles->power, 1.0f);
}

TEST_F(SpotLightTest, NonMovingTransitionKeepsTheStartPose)
{
    SpotLight& light = add(demoSpot());
    LightParameters target = demoSpot();
    target.position = {9.0f, 9.0f, 9.0f};
    target.direction = {0.0f, -1.0f, 0.0f};
    target.energy = {0.5f, 0.5f, 0.5f};
    // Queueing replaces the target's pose with the start pose when the target does not move. Left
    // at (9, 9, 9), it would become the start of the next transition and make the light jump.
    light.queueTransition(target, 0.5f, 0.0f);
    EXPECT_EQ(light.transitions.back().target.position, glm::vec3(6.95f, 17.0f, 10.0f));
    EXPECT_EQ(light.transitions.back().target.direction, demoSpot().direction);

    // A moving transition behind it starts from that same pose.
    LightParameters moving = demoSpot();
    moving.position = {0.0f, 10.0f, 0.0f};
    moving.moves = true;
    light.queueTransition(moving, 1.0f, 0.0f);
    EXPECT_EQ(light.transitions.back().start.position, glm::vec3(6.95f, 17.0f, 10.0f));

    // Cleared by hand, so that only the updates below could set it again.
    light.shadowDirty = false;
    // These 30 frames cover the 0.5 s of the first transition. Many more would bring in the moving
    // one queued behind it, which dirties the map.
    for (int i = 0; i < 30; ++i)
        light.update(frame);
    EXPECT_EQ(light.parameters.position, glm::vec3(6.95f, 17.0f, 10.0f));
    EXPECT_FALSE(light.shadowDirty);
}

TEST_F(SpotLightTest, MovingTransitionDirtiesTheMapAndMovesTheMatrices)
{
    SpotLight& light = add(demoSpot());
    const glm::vec3 a = light.parameters.position;
    const glm::vec3 b{-3.0f, 15.0f, 2.0f};
    // Copied from the light, so its defaults are included and only the pose differs.
    LightParameters target = light.parameters;
    target.position = b;
    target.moves = true;
    light.queueTransition(target, 5.0f, 0.0f);

    for (int i = 0; i < 20; ++i) { // 2.5 s in steps of 0.125 s
        // Cleared before each update, so every single step has to set it. The step of 0.125 s is
        // exact in binary and adds up without rounding.
        light.shadowDirty = false;
        ASSERT_TRUE(light.update(0.125f));
        EXPECT_TRUE(light.shadowDirty) << "step " << i;
        EXPECT_EQ(light.viewMatrix,
                  glm::lookAt(light.parameters.position,
                              light.parameters.position + light.parameters.direction,
                              glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    // The midpoint is (1.975, 16, 6), reached after 2.5 of the 5 seconds.
    const glm::vec3 halfway = (a + b) * 0.5f;
    EXPECT_NEAR(light.parameters.position.x, halfway.x, 1e-4f);
    EXPECT_NEAR(light.parameters.position.y, halfway.y, 1e-4f);
    EXPECT_NEAR(light.parameters.position.z, halfway.z, 1e-4f);
    // The dust follows the light.
    EXPECT_EQ(light.particles->position, light.parameters.position);

    while (!light.transitions.empty())
        light.update(0.125f);
    EXPECT_EQ(light.parameters.position, b);
}

TEST_F(SpotLightTest, StepsPushConeEnergyAndPoseIntoTheDust)
{
    SpotLight& light = add(demoSpot());
    LightParameters target = demoSpot();
    target.cutOff = 4.0f;
    target.energy = {0.25f, 0.5f, 0.5f};
    // With no duration the whole change lands in the one update that follows.
    light.queueTransition(target, 0.0f, 0.0f);
    ASSERT_TRUE(light.update(frame));
    EXPECT_NEAR(light.particles->innerCos, std::cos(4.0f * degreesToRadians), 1e-7f);
    // Still cos 20 degrees, although the target's outer cone is 0: steps do not animate the outer
    // cone.
    EXPECT_NEAR(light.particles->outerCos, 0.939693f, 1e-6f);
    // The power is the red component of the energy; green and blue are 0.5 here.
    EXPECT_EQ(light.particles->power, 0.25f);
    // The direction as the light stores it, not normalised.
    EXPECT_EQ(light.particles->direction, demoSpot().direction);
    EXPECT_EQ(light.particles->position, demoSpot().position);
}

TEST_F(SpotLightTest, EmptyQueueLeavesTheDustAlone)
{
    SpotLight& light = add(demoSpot());
    // Neither value fits the light, whose cone and energy would give 0.990268 and 1, so a push
    // during the idle update would show.
    light.particles->innerCos = 0.5f;
    light.particles->power = 7.0f;
    EXPECT_FALSE(light.update(frame));
    EXPECT_EQ(light.particles->innerCos, 0.5f);
    EXPECT_EQ(light.particles->power, 7.0f);
}

TEST_F(SpotLightTest, FadeOutClosesConeAndVolume)
{
    SpotLight& light = add(demoSpot());
    light.fadeOut(0.5f);
    for (int i = 0; i < 15; ++i) // 0.25 s
        light.update(frame);
    EXPECT_NEAR(light.parameters.cutOff, 4.0f, 1e-3f);
    // Phi is an integer cut off at each step, so it can drift by up to one per update; 15 updates
    // stay within 20.
    EXPECT_NEAR(light.parameters.phi, 10000, 20);
    EXPECT_TRUE(light.isActive);
    // Only about 15 of these are needed; the rest find an empty queue and change nothing.
    for (int i = 0; i < 30; ++i)
        light.update(frame);
    EXPECT_EQ(light.parameters.energy, glm::vec3(0.0f));
    EXPECT_EQ(light.parameters.cutOff, 0.0f);
    EXPECT_EQ(light.parameters.phi, 0);
    EXPECT_FALSE(light.isActive);
    EXPECT_EQ(light.parameters.outerCutOff, 20.0f);
    EXPECT_EQ(light.parameters.position, demoSpot().position); // fades never move
}

TEST_F(SpotLightTest, FlickerQueuesFiveStepsAndReturns)
{
    SpotLight& light = add(demoSpot());
    light.flicker();
    ASSERT_EQ(light.transitions.size(), 5u);
    // From 20000: a fifth, a tenth, 20000 / 2.5, a tenth again, then the full value.
    const int phis[] = {4000, 2000, 8000, 2000, 20000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(light.transitions[i].target.phi, phis[i]);
        EXPECT_EQ(light.transitions[i].target.position, demoSpot().position);
    }
    while (!light.transitions.empty())
        light.update(frame);
    EXPECT_EQ(light.parameters.phi, 20000);
    EXPECT_EQ(light.parameters.cutOff, 8.0f);
    EXPECT_EQ(light.parameters.energy, glm::vec3(1.0f));
}

TEST_F(SpotLightTest, SetParametersReplacesAndRecomputesActivity)
{
    SpotLight& light = add(demoSpot());
    light.shadowDirty = false;
    LightParameters p = demoSpot();
    p.outerCutOff = 0.0f;
    p.energy = {0.0f, 0.0f, 0.0f};
    light.setParameters(p);
    // The bias given is zero and setting parameters keeps it, whereas adding a light turns it into
    // 0.000013.
    EXPECT_EQ(light.parameters.bias, 0.0f); // zero bias stays zero
    EXPECT_EQ(light.parameters.outerCutOff, 20.0f);
    EXPECT_FALSE(light.isActive);
    // The map is dirtied even though the pose is the same as before.
    EXPECT_TRUE(light.shadowDirty);
}

} // namespace
