// The light manager against the real driver: its programs and shadow
// framebuffer, adding lights, consumer flags, and renderShadowMaps drawing a
// known square into a spot shadow map and a point cube map, read back from
// the textures; only dirty lights are drawn, point lights first.

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "lights/LightManager.h"
#include "scene/SceneObject.h"
#include "support/GlTestContext.h"
#include "support/SquareObject.h"
#include "support/StdoutCapture.h"

namespace {

class LightManagerTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        StdoutCapture capture;
        manager = std::make_unique<LightManager>();
        buildOutput = capture.text();
        // The frame leaves depth testing on when the shadow pass runs.
        glEnable(GL_DEPTH_TEST);
    }
    void TearDown() override { glDisable(GL_DEPTH_TEST); }

    std::string depthPass() const { return "depth:" + std::to_string(manager->depthShader.programId); }
    std::string geometryPass() const
    {
        return "geometry:" + std::to_string(manager->omniDepthShader.programId);
    }

    std::string buildOutput;
    std::unique_ptr<LightManager> manager;
    std::vector<std::string> log;
};

float readDepth(GLuint texture, int x, int y, int layer)
{
    float depth = -1.0f;
    glGetTextureSubImage(texture, 0, x, y, layer, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                         sizeof(depth), &depth);
    return depth;
}

TEST_F(LightManagerTest, ProgramsBuildAndTheFramebufferDrawsNoColour)
{
    EXPECT_EQ(buildOutput, "");
    for (const Shader* shader : {&manager->depthShader, &manager->omniDepthShader,
                                 &manager->particleRenderShader, manager->particleUpdateShader.get()}) {
        GLint linked = 0;
        glGetProgramiv(shader->programId, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
    }
    GLint varyings = -1;
    glGetProgramiv(manager->omniDepthShader.programId, GL_TRANSFORM_FEEDBACK_VARYINGS, &varyings);
    EXPECT_EQ(varyings, 0);
    GLint geometryOutput = 0;
    glGetProgramiv(manager->omniDepthShader.programId, GL_GEOMETRY_VERTICES_OUT, &geometryOutput);
    EXPECT_EQ(geometryOutput, 18); // one triangle into each of the six layers

    ASSERT_TRUE(glIsFramebuffer(manager->shadowFramebuffer));
    GLint drawBuffer = -1, readBuffer = -1;
    glBindFramebuffer(GL_FRAMEBUFFER, manager->shadowFramebuffer);
    glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(drawBuffer, GL_NONE);
    EXPECT_EQ(readBuffer, GL_NONE);
    EXPECT_EQ(manager->lightCount, 0);
}

TEST_F(LightManagerTest, AddingLightsCountsThemInTheirLists)
{
    EXPECT_EQ(manager->addPointLight(LightParameters({1, 1, 1}, {1, 1, 1})), 0);
    EXPECT_EQ(manager->addPointLight(LightParameters({2, 1, 1}, {1, 1, 1})), 1);
    EXPECT_EQ(manager->addSpotLight(LightParameters({0, 5, 5}, {1, 1, 1})), 0);
    EXPECT_EQ(manager->lightCount, 3);
    EXPECT_EQ(manager->pointLights[1].parameters.position, glm::vec3(2, 1, 1));
    EXPECT_EQ(manager->pointLights[1].index, 1);
}

TEST_F(LightManagerTest, SpotShadowMapHoldsTheSquareDepth)
{
    // Light on +Z looking down -Z at a square 10 units away.
    LightParameters spot({0.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 1.0f});
    spot.direction = {0.0f, 0.0f, -1.0f};
    manager->addSpotLight(spot);
    SceneObjectMap objects{{"square", std::make_shared<SquareObject>(glm::mat4(1.0f), &log)}};

    manager->renderShadowMaps(objects);

    const SpotLight& light = manager->spotLights[0];
    EXPECT_FALSE(light.shadowDirty);
    const glm::vec4 clip = light.lightSpaceMatrix * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const float expected = clip.z / clip.w * 0.5f + 0.5f;
    EXPECT_NEAR(readDepth(light.depthMap, 512, 512, 0), expected, 1e-5f);
    // The square spans about 5.7 degrees of the 20 degree half-cone: the
    // map's corner stays cleared.
    EXPECT_EQ(readDepth(light.depthMap, 10, 10, 0), 1.0f);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_FALSE(glIsEnabled(GL_RASTERIZER_DISCARD));
}

TEST_F(LightManagerTest, PointCubeMapHoldsDistanceOverFarPlane)
{
    // Light at the origin; the square 5 units down -Z, facing the light, and
    // large enough to fill the centre of the -Z face.
    manager->addPointLight(LightParameters({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    const glm::mat4 placed = glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -5.0f}),
                                        glm::vec3(3.0f));
    SceneObjectMap objects{{"square", std::make_shared<SquareObject>(placed, &log)}};

    manager->renderShadowMaps(objects);

    const PointLight& light = manager->pointLights[0];
    EXPECT_FALSE(light.shadowDirty);
    constexpr int negativeZ = 5;
    EXPECT_NEAR(readDepth(light.depthMap, 1024, 1024, negativeZ), 5.0f / 100.0f, 1e-5f);
    // Off-centre on the same face the distance grows: corner of the 6 x 6
    // square seen at texel offset (x, y) = 2.5 units -> sqrt(25 + 2 * 6.25).
    const int offset = static_cast<int>(1024 * 2.5f / 5.0f); // tan = 0.5 -> half the face
    EXPECT_NEAR(readDepth(light.depthMap, 1024 + offset, 1024 + offset, negativeZ),
                std::sqrt(25.0f + 2.0f * 6.25f) / 100.0f, 2e-4f);
    for (int face = 0; face < 6; ++face) {
        if (face == negativeZ)
            continue;
        EXPECT_EQ(readDepth(light.depthMap, 1024, 1024, face), 1.0f) << "face " << face;
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 2048);
}

TEST_F(LightManagerTest, OnlyDirtyLightsArDrawnPointLightsFirst)
{
    LightParameters spot({0.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 1.0f});
    spot.direction = {0.0f, 0.0f, -1.0f};
    manager->addSpotLight(spot); // added first, drawn last
    manager->addPointLight(LightParameters({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    manager->addPointLight(LightParameters({0.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    SceneObjectMap objects{{"square", std::make_shared<SquareObject>(glm::mat4(1.0f), &log)}};

    manager->renderShadowMaps(objects);
    const std::vector<std::string> firstFrame = {geometryPass(), geometryPass(), depthPass()};
    EXPECT_EQ(log, firstFrame);

    // Energy changes never re-render a map.
    log.clear();
    manager->pointLights[0].queueTransition(LightParameters({}, {0.5f, 0.5f, 0.5f}), 0.0f, 0.0f);
    manager->pointLights[0].update(1.0f / 60.0f);
    manager->renderShadowMaps(objects);
    EXPECT_TRUE(log.empty());

    // A light marked dirty is drawn again, alone.
    manager->pointLights[1].setParameters(manager->pointLights[1].parameters);
    manager->renderShadowMaps(objects);
    EXPECT_EQ(log, std::vector<std::string>{geometryPass()});
    EXPECT_FALSE(manager->pointLights[1].shadowDirty);
}

TEST_F(LightManagerTest, NothingDirtyStillSendsFarPlane)
{
    SceneObjectMap objects;
    manager->renderShadowMaps(objects);
    float farPlane = 0.0f;
    glGetUniformfv(manager->omniDepthShader.programId,
                   glGetUniformLocation(manager->omniDepthShader.programId, "far_plane"), &farPlane);
    EXPECT_EQ(farPlane, 100.0f);
    EXPECT_EQ(currentProgram, manager->depthShader.programId);
}

} // namespace
