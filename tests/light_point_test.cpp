// Point lights against the real driver: the depth cube map as created, the
// index counter, the kind defaults at construction and on replacement, the
// cube-face matrices, and energy transitions run through the light itself.

#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "lights/LightManager.h"
#include "support/GlTestContext.h"

namespace {

// Checks point lights, made through a LightManager on a live OpenGL context, from creation to the
// end of their fades. Every test starts with a new manager, adds lights to it and compares the
// public fields of the stored light, or the state of its depth cube map, with expected values.
// Time passes only when a test calls update, one sixtieth of a second per call, so fades can be
// counted in steps.
constexpr float frame = 1.0f / 60.0f;

class PointLightTest : public GlTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: constructing the manager creates GL objects, which
        // needs a current context.
        GlTest::SetUp();
        manager = std::make_unique<LightManager>();
    }

    // Returns a reference to the element in the manager's own list, not a copy, so what a test
    // changes is the light the manager holds.
    PointLight& add(const LightParameters& parameters)
    {
        const int slot = manager->addPointLight(parameters);
        return manager->pointLights[slot];
    }

    // Destroyed with the fixture, after TearDown but before the GlTest base, since derived members
    // go first.
    std::unique_ptr<LightManager> manager;
};

// Queries the texture by name, so it neither needs nor disturbs a binding.
GLint cubeParameter(GLuint texture, GLenum name)
{
    GLint value = 0;
    glGetTextureParameteriv(texture, name, &value);
    return value;
}

TEST_F(PointLightTest, DepthCubeMapOf2048Texels)
{
    const PointLight& light = add(LightParameters({0.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    ASSERT_TRUE(glIsTexture(light.depthMap));
    // The level queries below take a target rather than a texture name, so the cube map must be
    // bound while they run.
    glBindTexture(GL_TEXTURE_CUBE_MAP, light.depthMap);
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        // The six face targets are consecutive enum values: face 0 is +X, face 1 is -X, and face 5
        // is -Z.
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        GLint width = 0, height = 0, depthBits = 0, format = 0;
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_DEPTH_SIZE, &depthBits);
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(width, 2048);
        EXPECT_EQ(height, 2048);
        // The unsized depth format leaves the precision to the driver, so only the presence of
        // depth bits is checked.
        EXPECT_GT(depthBits, 0);
        EXPECT_EQ(format, GL_DEPTH_COMPONENT);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(cubeParameter(light.depthMap, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(cubeParameter(light.depthMap, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(cubeParameter(light.depthMap, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(cubeParameter(light.depthMap, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(cubeParameter(light.depthMap, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE);
    // The 2D binding is separate from the cube map binding reset above; zero here shows that
    // creating the light left no 2D texture bound.
    GLint bound2D = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2D);
    EXPECT_EQ(bound2D, 0);
}

TEST_F(PointLightTest, IndexIsThePositionInItsManagersList)
{
    add(LightParameters());
    add(LightParameters());
    EXPECT_EQ(manager->pointLights[0].index, 0);
    EXPECT_EQ(manager->pointLights[1].index, 1);
    EXPECT_NE(manager->pointLights[0].depthMap, manager->pointLights[1].depthMap);

    // A light moves with its texture, and deletes it when it goes.
    const GLuint texture = manager->pointLights[1].depthMap;
    {
        // The inner scope ends the moved light's life early, so its texture can be checked
        // afterwards while the emptied element is still in the list.
        const PointLight moved = std::move(manager->pointLights[1]);
        EXPECT_EQ(moved.index, 1);
        EXPECT_EQ(moved.depthMap.get(), texture);
        // The source must give up the name, or destroying both lights would delete the same
        // texture twice.
        EXPECT_EQ(manager->pointLights[1].depthMap.get(), 0u);
        EXPECT_TRUE(glIsTexture(texture));
    }
    EXPECT_FALSE(glIsTexture(texture));

    // A second scene in the same process numbers its lights from 0 again.
    LightManager secondScene;
    secondScene.addPointLight(LightParameters());
    EXPECT_EQ(secondScene.pointLights[0].index, 0);
}

TEST_F(PointLightTest, ConstructionAppliesDefaultsToZerosOnly)
{
    // Only quadratic gets a value here, so it must survive as 0.5 while constant, linear and bias
    // are filled in.
    LightParameters given({1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    given.quadratic = 0.5f;
    const PointLight& light = add(given);
    EXPECT_EQ(light.parameters.constant, 1.0f);
    EXPECT_EQ(light.parameters.linear, 0.01f);
    EXPECT_EQ(light.parameters.quadratic, 0.5f);
    EXPECT_EQ(light.parameters.bias, 0.2f);
    // The initial copy holds the filled-in bias, not the zero that was passed.
    EXPECT_EQ(light.initialParameters.bias, 0.2f);
    EXPECT_EQ(light.initialParameters.position, given.position);
    // Active and dirty from the start, even without energy.
    EXPECT_TRUE(light.isActive);
    EXPECT_TRUE(light.shadowDirty);
    EXPECT_TRUE(light.transitions.empty());
}

TEST_F(PointLightTest, CubeFaceMatricesLookAlongEachAxis)
{
    // A position off the origin on all three axes makes a wrong translation show up in the
    // matrices.
    const glm::vec3 p{2.0f, 3.0f, -4.0f};
    const PointLight& light = add(LightParameters(p, {1.0f, 1.0f, 1.0f}));
    ASSERT_EQ(light.shadowMatrices.size(), 6u);
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        // A point ten units along the face's axis lands in the face's centre
        // at depth 10 of the 1 ... 100 range.
        const glm::vec4 clip = light.shadowMatrices[face] * glm::vec4(p + axes[face] * 10.0f, 1.0f);
        EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
        EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);
        // A perspective projection puts the distance along the view axis in w, so ten units ahead
        // gives 10 before the divide.
        EXPECT_NEAR(clip.w, 10.0f, 1e-4f);
    }
    // Looking straight down, the up vector cannot be Y as well, because lookAt breaks down when
    // the two are parallel; this face uses -Z.
    EXPECT_EQ(light.shadowMatrices[3],
              pointShadowProjection * glm::lookAt(p, p + glm::vec3(0, -1, 0), glm::vec3(0, 0, -1)));
    // Ninety degrees at aspect 1 lets six faces cover every direction without gaps or overlap.
    EXPECT_EQ(pointShadowProjection,
              glm::perspective(glm::half_pi<float>(), 1.0f, 1.0f, 100.0f));
}

TEST_F(PointLightTest, SetParametersKeepsAZeroBias)
{
    PointLight& light = add(LightParameters({0.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    // Both flags are cleared first, so the checks below can tell a flag that setParameters sets
    // from one it leaves alone.
    light.isActive = false;
    light.shadowDirty = false;

    LightParameters replacement({7.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    light.setParameters(replacement);
    // Replacement fills in the attenuation factors as construction does, but a zero bias stays
    // zero instead of becoming 0.2.
    EXPECT_EQ(light.parameters.bias, 0.0f);
    EXPECT_EQ(light.parameters.constant, 1.0f);
    EXPECT_EQ(light.parameters.linear, 0.01f);
    EXPECT_EQ(light.parameters.quadratic, 0.0031f);
    EXPECT_FALSE(light.isActive); // left as it was
    EXPECT_TRUE(light.shadowDirty);
    const glm::vec4 clip = light.shadowMatrices[0] * glm::vec4(8.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f); // matrices follow the new position
}

TEST_F(PointLightTest, EmptyQueueUpdateChangesNothing)
{
    // Zero energy matters here: an update that recomputed the flag would turn the light inactive.
    PointLight& light = add(LightParameters({0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(light.update(frame));
    EXPECT_TRUE(light.isActive); // not recomputed from the zero energy
}

TEST_F(PointLightTest, FadeInDropsToDarkThenRisesBack)
{
    PointLight& light = add(LightParameters({0.0f, 5.0f, 0.0f}, {1.0f, 0.9f, 0.9f}));
    light.shadowDirty = false;
    light.fadeIn(3.0f);
    // One entry drops the light to dark, the other climbs back to the starting energy.
    ASSERT_EQ(light.transitions.size(), 2u);

    // The drop takes a single update, which is not counted in the steps below.
    EXPECT_TRUE(light.update(frame));
    EXPECT_EQ(light.parameters.energy, glm::vec3(0.0f));
    EXPECT_FALSE(light.isActive);

    int steps = 0;
    // The cap of 1000 steps keeps a transition that never finishes from hanging the test.
    while (!light.transitions.empty() && steps < 1000) {
        EXPECT_TRUE(light.update(frame));
        ++steps;
        // 90 steps are 1.5 s, half of the 3 s fade, so red is halfway from 0 to 1.
        if (steps == 90) {
            EXPECT_NEAR(light.parameters.energy.x, 0.5f, 1e-4f);
            EXPECT_TRUE(light.isActive);
        }
    }
    // About 180 steps are expected; two frames of slack absorb rounding in the summed time.
    EXPECT_NEAR(steps * frame, 3.0f, 2.0f * frame);
    EXPECT_EQ(light.parameters.energy, glm::vec3(1.0f, 0.9f, 0.9f));
    EXPECT_TRUE(light.isActive);
    EXPECT_FALSE(light.shadowDirty); // energy never dirties the cube map
    EXPECT_FALSE(light.update(frame));
}

TEST_F(PointLightTest, FadeOutEndsInactive)
{
    PointLight& light = add(LightParameters({0.0f, 5.0f, 0.0f}, {1.0f, 0.9f, 0.9f}));
    light.fadeOut(0.5f);
    // 0.5 s is 30 frames; the other ten leave room for rounding and run on an empty queue.
    for (int i = 0; i < 40; ++i)
        light.update(frame);
    EXPECT_TRUE(light.transitions.empty());
    EXPECT_EQ(light.parameters.energy, glm::vec3(0.0f));
    EXPECT_FALSE(light.isActive);
}

TEST_F(PointLightTest, TransitionIgnoresEverythingButEnergy)
{
    PointLight& light = add(LightParameters({0.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    // Position, bias and the moves flag differ from the light's own values too, so anything copied
    // besides energy would show.
    LightParameters target({9.0f, 9.0f, 9.0f}, {0.2f, 0.3f, 0.4f});
    target.bias = 0.9f;
    target.moves = true;
    light.queueTransition(target, 0.0f, 0.0f);
    EXPECT_TRUE(light.update(frame));
    EXPECT_EQ(light.parameters.energy, glm::vec3(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(light.parameters.position, glm::vec3(0.0f, 5.0f, 0.0f));
    // Still the default from construction, not the target's 0.9.
    EXPECT_EQ(light.parameters.bias, 0.2f);
    // The point light keeps the target as given.
    light.queueTransition(target, 1.0f, 0.0f);
    // The queued entry keeps the full target, position included; it is update that applies the
    // energy alone.
    EXPECT_EQ(light.transitions.back().target.position, glm::vec3(9.0f, 9.0f, 9.0f));
}

} // namespace
