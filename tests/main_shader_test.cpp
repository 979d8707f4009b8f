// MainShader against the real driver: consumer registration, and the light
// uniforms that uploadLightUniforms leaves in a real program (read back with
// glGetUniform*), the depth maps bound to units 0 ... light count - 1, and
// the flag cycle that sends the full set only after lights changed, and the
// variants per draw: each made current with the frame's light values and
// the object's uniforms. The scene program here is a small stand-in that
// declares the same light uniforms and uses all of them; the lights'
// setPosition is checked against it too. The shipped program is checked for
// what its variants leave out.

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "lights/LightManager.h"
#include "render/MainShader.h"
#include "shaders/ShaderReload.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

const char* const sceneVertexSource = R"(#version 440 core
layout (location = 0) in vec3 position;
uniform mat4 viewProjection;
uniform mat4 model;
void main() { gl_Position = viewProjection * model * vec4(position, 1.0); }
)";

// Declares the light interface with the light-count placeholders and folds
// every uniform into the output so none is optimised away.
const char* const sceneFragmentSource = R"(#version 440 core
struct SpotLight {
    vec3 direction; float cutOff; float outerCutOff; vec3 energy; vec3 position;
    float constant; float linear; float quadratic; float bias; bool isActive;
};
struct PointLight {
    vec3 energy; vec3 position; float constant; float linear; float quadratic; float bias;
    bool isActive;
};
uniform SpotLight spotLights[**%%SPOT_LIGHT_COUNT%%**];
uniform PointLight pointLights[**%%POINT_LIGHT_COUNT%%**];
uniform sampler2DShadow spotLightsDepthMaps[**%%SPOT_LIGHT_COUNT%%**];
uniform samplerCube pointLightsDepthMaps[**%%POINT_LIGHT_COUNT%%**];
uniform mat4 lightSpaceMatrix[**%%SPOT_LIGHT_COUNT%%**];
uniform float far_plane;
uniform vec3 viewPos;
uniform float alpha;
out vec4 colour;
void main()
{
    vec4 sum = vec4(viewPos, far_plane + alpha);
    for (int i = 0; i < **%%SPOT_LIGHT_COUNT%%**; ++i) {
        SpotLight s = spotLights[i];
        sum.xyz += s.direction + s.energy + s.position;
        sum.w += s.cutOff + s.outerCutOff + s.constant + s.linear + s.quadratic + s.bias
                 + float(s.isActive);
        sum += lightSpaceMatrix[i] * vec4(1.0);
        sum.w += texture(spotLightsDepthMaps[i], vec3(0.5, 0.5, 0.5));
    }
    for (int j = 0; j < **%%POINT_LIGHT_COUNT%%**; ++j) {
        PointLight p = pointLights[j];
        sum.xyz += p.energy + p.position;
        sum.w += p.constant + p.linear + p.quadratic + p.bias + float(p.isActive);
        sum.w += texture(pointLightsDepthMaps[j], vec3(1.0, 0.0, 0.0)).r;
    }
    colour = sum;
}
)";

constexpr float degreesToRadians = 0.017453292f;

class MainShaderTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        manager = std::make_unique<LightManager>();
        LightParameters spot({6.95f, 17.0f, 10.0f}, {1.0f, 1.0f, 1.0f});
        spot.direction = {-0.54f, -0.83f, -0.09f};
        manager->addPointLight(LightParameters({-10.9087f, 4.79055f, -1.31333f}, {1.0f, 0.9f, 0.9f}));
        manager->addPointLight(LightParameters({10.4277f, 4.78483f, -0.128228f}, {1.0f, 0.9f, 0.9f}));
        manager->addSpotLight(spot);

        folder.write("assets/shaders/basicShader_vs.txt", sceneVertexSource);
        folder.write("assets/shaders/basicShader_fs.txt", sceneFragmentSource);
        {
            WorkingDirectory inFolder(folder.path());
            StdoutCapture capture;
            shader = std::make_unique<MainShader>(*manager);
            ASSERT_EQ(capture.text(), "") << "the stand-in scene program must build";
        }

        camera = std::make_unique<Camera>(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
        camera->position = {1.0f, 2.0f, 3.0f};
        camera->view = glm::lookAt(camera->position, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }

    GLint location(const std::string& name) const
    {
        return glGetUniformLocation(shader->programId, name.c_str());
    }
    float uniformFloat(const std::string& name) const
    {
        float value = NAN;
        glGetUniformfv(shader->programId, location(name), &value);
        return value;
    }
    int uniformInt(const std::string& name) const
    {
        int value = -7;
        glGetUniformiv(shader->programId, location(name), &value);
        return value;
    }
    glm::vec3 uniformVec3(const std::string& name) const
    {
        glm::vec3 value{NAN};
        glGetUniformfv(shader->programId, location(name), glm::value_ptr(value));
        return value;
    }
    glm::mat4 uniformMat4(const std::string& name) const
    {
        glm::mat4 value{NAN};
        glGetUniformfv(shader->programId, location(name), glm::value_ptr(value));
        return value;
    }
    GLuint boundTexture(int unit, GLenum binding) const
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint name = 0;
        glGetIntegerv(binding, &name);
        return static_cast<GLuint>(name);
    }

    TempDir folder;
    std::unique_ptr<LightManager> manager;
    std::unique_ptr<MainShader> shader;
    std::unique_ptr<Camera> camera;
};

TEST_F(MainShaderTest, RegistersAsTheFirstConsumer)
{
    EXPECT_EQ(shader->lightSlot, 0);
    ASSERT_EQ(manager->consumerUpdateFlags.size(), 1u);
    EXPECT_TRUE(manager->consumerUpdateFlags[0]);
    EXPECT_EQ(manager->registerConsumer(), 1);
    EXPECT_TRUE(manager->consumerUpdateFlags[1]);
}

TEST_F(MainShaderTest, FullUploadSendsEveryLightValue)
{
    shader->uploadLightUniforms(*manager, *camera);
    EXPECT_EQ(currentProgram, shader->programId);

    const SpotLight& spot = manager->spotLights[0];
    EXPECT_EQ(uniformVec3("spotLights[0].direction"), spot.parameters.direction);
    EXPECT_NEAR(uniformFloat("spotLights[0].cutOff"), 0.990268f, 1e-6f);
    EXPECT_NEAR(uniformFloat("spotLights[0].outerCutOff"), 0.939693f, 1e-6f);
    EXPECT_EQ(uniformVec3("spotLights[0].energy"), glm::vec3(1.0f));
    EXPECT_EQ(uniformVec3("spotLights[0].position"), glm::vec3(6.95f, 17.0f, 10.0f));
    EXPECT_EQ(uniformFloat("spotLights[0].constant"), 1.0f);
    EXPECT_EQ(uniformFloat("spotLights[0].linear"), 0.0005f);
    EXPECT_EQ(uniformFloat("spotLights[0].quadratic"), 0.00005f);
    EXPECT_EQ(uniformFloat("spotLights[0].bias"), 0.000013f);
    EXPECT_EQ(uniformInt("spotLightsDepthMaps[0]"), 0);
    EXPECT_EQ(uniformMat4("lightSpaceMatrix[0]"), spot.lightSpaceMatrix);

    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        const std::string prefix = "pointLights[" + std::to_string(j) + "].";
        const LightParameters& p = manager->pointLights[j].parameters;
        EXPECT_EQ(uniformVec3(prefix + "energy"), glm::vec3(1.0f, 0.9f, 0.9f));
        EXPECT_EQ(uniformVec3(prefix + "position"), p.position);
        EXPECT_EQ(uniformFloat(prefix + "constant"), 1.0f);
        EXPECT_EQ(uniformFloat(prefix + "linear"), 0.01f);
        EXPECT_EQ(uniformFloat(prefix + "quadratic"), 0.0031f);
        EXPECT_EQ(uniformFloat(prefix + "bias"), 0.2f);
        EXPECT_EQ(uniformInt("pointLightsDepthMaps[" + std::to_string(j) + "]"), 1 + j);
    }
    EXPECT_EQ(uniformFloat("far_plane"), 100.0f);
    EXPECT_FALSE(manager->consumerUpdateFlags[0]);
}

TEST_F(MainShaderTest, DepthMapsOnUnitsZeroToLightCountMinusOne)
{
    shader->uploadLightUniforms(*manager, *camera);
    EXPECT_EQ(manager->lightCount, 3);
    EXPECT_EQ(boundTexture(0, GL_TEXTURE_BINDING_2D), manager->spotLights[0].depthMap);
    EXPECT_EQ(boundTexture(1, GL_TEXTURE_BINDING_CUBE_MAP), manager->pointLights[0].depthMap);
    EXPECT_EQ(boundTexture(2, GL_TEXTURE_BINDING_CUBE_MAP), manager->pointLights[1].depthMap);
}

TEST_F(MainShaderTest, PerFramePartIsSentEveryCall)
{
    manager->pointLights[1].isActive = false;
    shader->uploadLightUniforms(*manager, *camera);
    EXPECT_EQ(uniformInt("spotLights[0].isActive"), 1);
    EXPECT_EQ(uniformInt("pointLights[0].isActive"), 1);
    EXPECT_EQ(uniformInt("pointLights[1].isActive"), 0);
    // A dark light keeps its map bound and its values sent.
    EXPECT_EQ(uniformFloat("pointLights[1].bias"), 0.2f);

    manager->spotLights[0].isActive = false;
    manager->pointLights[1].isActive = true;
    camera->position = {-4.0f, 5.0f, 6.0f};
    camera->view = glm::lookAt(camera->position, glm::vec3(1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    shader->uploadLightUniforms(*manager, *camera);
    EXPECT_EQ(uniformInt("spotLights[0].isActive"), 0);
    EXPECT_EQ(uniformInt("pointLights[1].isActive"), 1);
    EXPECT_EQ(uniformVec3("viewPos"), glm::vec3(-4.0f, 5.0f, 6.0f));
    // "viewProjection" is used by the vertex stage of the stand-in.
    EXPECT_EQ(uniformMat4("viewProjection"), camera->projection * camera->view);
}

TEST_F(MainShaderTest, FullSetOnlyWhileTheFlagIsSet)
{
    const int volumetricSlot = manager->registerConsumer();
    shader->uploadLightUniforms(*manager, *camera);
    ASSERT_FALSE(manager->consumerUpdateFlags[0]);

    // A value changed behind the upload's back survives an upload with the
    // flag clear: only the per-frame part went out.
    const glm::vec3 marker{7.0f, 8.0f, 9.0f};
    glUniform3fv(location("spotLights[0].energy"), 1, glm::value_ptr(marker));
    shader->uploadLightUniforms(*manager, *camera);
    EXPECT_EQ(uniformVec3("spotLights[0].energy"), marker);

    manager->invalidateUniforms();
    EXPECT_TRUE(manager->consumerUpdateFlags[0]);
    EXPECT_TRUE(manager->consumerUpdateFlags[volumetricSlot]);
    shader->uploadLightUniforms(*manager, *camera);
    EXPECT_EQ(uniformVec3("spotLights[0].energy"), glm::vec3(1.0f));
    EXPECT_FALSE(manager->consumerUpdateFlags[0]);
    // The other consumer keeps its flag until it uploads itself.
    EXPECT_TRUE(manager->consumerUpdateFlags[volumetricSlot]);
}

TEST_F(MainShaderTest, LightSetPositionSendsToTheGivenProgram)
{
    // The index counters are process-wide and other tests built lights
    // before: give the lights the slots the stand-in program has.
    manager->pointLights[1].index = 1;
    manager->spotLights[0].index = 0;
    manager->pointLights[1].shadowDirty = false;
    manager->consumerUpdateFlags[0] = false;
    manager->pointLights[1].setPosition({1.5f, 2.5f, 3.5f}, *shader);
    EXPECT_EQ(currentProgram, shader->programId);
    EXPECT_EQ(uniformVec3("pointLights[1].position"), glm::vec3(1.5f, 2.5f, 3.5f));
    EXPECT_TRUE(manager->pointLights[1].shadowDirty);
    EXPECT_TRUE(manager->consumerUpdateFlags[0]);
    // The cube-face matrices follow the light.
    const glm::vec4 faceCentre = manager->pointLights[1].shadowMatrices[0] *
                                 glm::vec4(2.5f, 2.5f, 3.5f, 1.0f); // 1 unit along +X
    EXPECT_NEAR(faceCentre.x / faceCentre.w, 0.0f, 1e-5f);
    EXPECT_NEAR(faceCentre.y / faceCentre.w, 0.0f, 1e-5f);

    SpotLight& spot = manager->spotLights[0];
    spot.shadowDirty = false;
    manager->consumerUpdateFlags[0] = false;
    const float innerBefore = spot.particles->innerCos;
    spot.setPosition({0.0f, 12.0f, 0.0f}, *shader);
    EXPECT_EQ(uniformVec3("spotLights[0].position"), glm::vec3(0.0f, 12.0f, 0.0f));
    EXPECT_TRUE(spot.shadowDirty);
    EXPECT_TRUE(manager->consumerUpdateFlags[0]);
    EXPECT_EQ(spot.viewMatrix, glm::lookAt(glm::vec3(0.0f, 12.0f, 0.0f),
                                           glm::vec3(0.0f, 12.0f, 0.0f) + spot.parameters.direction,
                                           glm::vec3(0.0f, 1.0f, 0.0f)));
    // Neither the dust nor the culling frustum follow setPosition.
    EXPECT_EQ(spot.particles->position, glm::vec3(6.95f, 17.0f, 10.0f));
    EXPECT_EQ(spot.particles->innerCos, innerBefore);
}

// Needs that pick different variants.
DrawFeatures drawnWithAllMaps()
{
    return DrawFeatures{};
}

DrawFeatures litWithoutMaps()
{
    DrawFeatures features;
    features.diffuseMap = false;
    features.specularMap = false;
    features.normalMap = false;
    features.tonalArtMap = false;
    features.pencil = false;
    return features;
}

TEST_F(MainShaderTest, EachNeedGetsItsOwnVariantOnce)
{
    shader->uploadLightUniforms(*manager, *camera);
    shader->useFor(drawnWithAllMaps());
    const GLuint drawn = shader->programId;
    shader->useFor(litWithoutMaps());
    const GLuint lit = shader->programId;
    EXPECT_NE(drawn, lit);
    EXPECT_EQ(currentProgram, lit);
    const std::size_t built = shader->variantCount();
    shader->useFor(drawnWithAllMaps());
    EXPECT_EQ(shader->programId, drawn);
    EXPECT_EQ(currentProgram, drawn);
    EXPECT_EQ(shader->variantCount(), built) << "a variant is built once";

    // The material's maps are asked of its uniforms: no variants of their own.
    DrawFeatures fewerMaps = drawnWithAllMaps();
    fewerMaps.specularMap = false;
    fewerMaps.normalMap = false;
    shader->useFor(fewerMaps);
    EXPECT_EQ(shader->programId, drawn);
    EXPECT_EQ(shader->variantCount(), built);

    // Another set of lit lights is another variant.
    manager->pointLights[0].isActive = false;
    shader->uploadLightUniforms(*manager, *camera);
    shader->useFor(drawnWithAllMaps());
    EXPECT_NE(shader->programId, drawn);
}

TEST_F(MainShaderTest, AVariantFirstUsedMidFrameHasTheFramesUniforms)
{
    manager->pointLights[1].isActive = false;
    camera->position = {-4.0f, 5.0f, 6.0f};
    shader->useFor(drawnWithAllMaps());
    shader->uploadLightUniforms(*manager, *camera);
    shader->useFor(litWithoutMaps());  // built now, after the upload

    EXPECT_EQ(uniformVec3("spotLights[0].energy"), glm::vec3(1.0f));
    EXPECT_EQ(uniformVec3("pointLights[1].position"), manager->pointLights[1].parameters.position);
    EXPECT_EQ(uniformFloat("far_plane"), 100.0f);
    EXPECT_EQ(uniformInt("pointLightsDepthMaps[1]"), 2);
    EXPECT_EQ(uniformInt("pointLights[0].isActive"), 1);
    EXPECT_EQ(uniformInt("pointLights[1].isActive"), 0);
    EXPECT_EQ(uniformVec3("viewPos"), glm::vec3(-4.0f, 5.0f, 6.0f));
    EXPECT_EQ(uniformMat4("viewProjection"), camera->projection * camera->view);
}

TEST_F(MainShaderTest, LightChangesReachEveryVariantOnlyAfterTheFlag)
{
    shader->uploadLightUniforms(*manager, *camera);
    shader->useFor(litWithoutMaps());
    const GLuint lit = shader->programId;
    shader->useFor(drawnWithAllMaps());

    // A mark left in the lit variant survives frames without light changes.
    const glm::vec3 marker(0.25f, 0.5f, 0.75f);
    glProgramUniform3fv(lit, glGetUniformLocation(lit, "spotLights[0].energy"), 1, glm::value_ptr(marker));
    shader->uploadLightUniforms(*manager, *camera);
    shader->useFor(litWithoutMaps());
    EXPECT_EQ(uniformVec3("spotLights[0].energy"), marker);

    // After a change every variant gets the new values when next used.
    shader->useFor(drawnWithAllMaps());
    manager->spotLights[0].parameters.energy = glm::vec3(2.0f);
    manager->invalidateUniforms();
    shader->uploadLightUniforms(*manager, *camera);
    EXPECT_EQ(uniformVec3("spotLights[0].energy"), glm::vec3(2.0f));
    shader->useFor(litWithoutMaps());
    EXPECT_EQ(shader->programId, lit);
    EXPECT_EQ(uniformVec3("spotLights[0].energy"), glm::vec3(2.0f));
}

TEST_F(MainShaderTest, ShaderReloadRebuildsTheVariantsFromTheFiles)
{
    shader->uploadLightUniforms(*manager, *camera);
    shader->useFor(litWithoutMaps());
    shader->useFor(drawnWithAllMaps());
    // A uniform only the edited text has tells which text a program came from.
    std::string edited = sceneFragmentSource;
    const std::string sumLine = "vec4 sum = vec4(viewPos, far_plane + alpha);";
    edited.replace(edited.find(sumLine), sumLine.size(), "vec4 sum = vec4(viewPos, far_plane + alpha + reloadMark);");
    edited.replace(edited.find("out vec4 colour;"), 16, "uniform float reloadMark;\nout vec4 colour;");
    folder.write("assets/shaders/basicShader_fs.txt", edited);
    {
        WorkingDirectory inFolder(folder.path());
        StdoutCapture capture;  // the other programs' files are not in the folder
        reloadAllShaders();
        shader->uploadLightUniforms(*manager, *camera);
    }
    EXPECT_GE(location("reloadMark"), 0);
    EXPECT_EQ(uniformVec3("spotLights[0].energy"), glm::vec3(1.0f));
    shader->useFor(litWithoutMaps());
    EXPECT_GE(location("reloadMark"), 0) << "every variant is built from the new text";
    EXPECT_EQ(uniformVec3("spotLights[0].energy"), glm::vec3(1.0f));
    EXPECT_EQ(uniformMat4("viewProjection"), camera->projection * camera->view);
}

TEST_F(MainShaderTest, ObjectUniformsGoAlongToTheVariantOfAMesh)
{
    shader->uploadLightUniforms(*manager, *camera);
    shader->useFor(litWithoutMaps());
    shader->useFor(drawnWithAllMaps());
    // An object sets its transform and opacity, then its meshes draw.
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    shader->use();
    shader->setMat4("model", model);
    shader->setFloat("alpha", 0.4f);
    shader->useFor(litWithoutMaps());
    EXPECT_EQ(uniformMat4("model"), model);
    EXPECT_EQ(uniformFloat("alpha"), 0.4f);
}

} // namespace

namespace {

TEST(MainShaderSamplers, MaterialSamplersStartPastTheShadowMaps)
{
    ASSERT_NE(sharedGlWindow(), nullptr);
    // The shipped scene program, read from the build directory's assets.
    LightManager manager;
    StdoutCapture capture;
    MainShader shader(manager);
    ASSERT_EQ(capture.text(), "");
    const char* const samplers[] = {"material.diffuse", "material.tonalArtMap", "material.specular",
                                    "material.normal", "material.height"};
    int expectedUnit = 3;  // after one spot map and two point cube maps
    for (const char* sampler : samplers) {
        const GLint location = glGetUniformLocation(shader.programId, sampler);
        if (location < 0)
            continue;  // not used by the program
        GLint unit = -1;
        glGetUniformiv(shader.programId, location, &unit);
        EXPECT_EQ(unit, expectedUnit++) << sampler;
    }
    // GL refuses to draw when samplers of different types share a unit;
    // validation reports the same conflict without drawing.
    glValidateProgram(shader.programId);
    GLint valid = GL_FALSE;
    glGetProgramiv(shader.programId, GL_VALIDATE_STATUS, &valid);
    char log[1024] = {};
    glGetProgramInfoLog(shader.programId, sizeof(log), nullptr, log);
    EXPECT_EQ(valid, GL_TRUE) << log;
}

} // namespace

namespace {

// Whether the program reads the uniform at all (the linker drops unread ones).
bool reads(GLuint program, const char* uniform)
{
    return glGetUniformLocation(program, uniform) >= 0;
}

TEST(MainShaderVariants, LeaveOutUnlitLightsAndUnusedHatching)
{
    ASSERT_NE(sharedGlWindow(), nullptr);
    // The shipped scene program, with the light counts it is built for.
    LightManager manager;
    manager.addSpotLight(LightParameters({0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    manager.addPointLight(LightParameters({1.0f, 2.0f, 0.0f}, {1.0f, 0.9f, 0.9f}));
    manager.addPointLight(LightParameters({-1.0f, 2.0f, 0.0f}, {1.0f, 0.9f, 0.9f}));
    Camera camera(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
    DrawFeatures litOnly;
    litOnly.pencil = false;
    DrawFeatures procedural;
    procedural.tonalArtMap = false;

    GLuint oneLanternDrawn = 0;
    GLuint oneLanternLit = 0;
    GLuint oneLanternProcedural = 0;
    GLuint spotAndLanternLit = 0;
    {
        StdoutCapture capture;
        MainShader shader(manager);
        manager.spotLights[0].isActive = false;
        manager.pointLights[1].isActive = false;
        shader.uploadLightUniforms(manager, camera);
        shader.useFor(DrawFeatures{});
        oneLanternDrawn = shader.programId;
        shader.useFor(litOnly);
        oneLanternLit = shader.programId;
        shader.useFor(procedural);
        oneLanternProcedural = shader.programId;
        manager.spotLights[0].isActive = true;
        shader.uploadLightUniforms(manager, camera);
        shader.useFor(litOnly);
        spotAndLanternLit = shader.programId;
        ASSERT_EQ(capture.text(), "") << "every variant builds";
    }

    EXPECT_TRUE(reads(oneLanternDrawn, "pointLights[0].energy"));
    EXPECT_FALSE(reads(oneLanternDrawn, "pointLights[1].energy"));
    EXPECT_FALSE(reads(oneLanternDrawn, "spotLights[0].energy"));
    EXPECT_TRUE(reads(spotAndLanternLit, "spotLights[0].energy"));
    // The tone count serves the tonal art map's strokes alone.
    EXPECT_TRUE(reads(oneLanternDrawn, "nrTones"));
    EXPECT_FALSE(reads(oneLanternLit, "nrTones"));
    EXPECT_FALSE(reads(oneLanternProcedural, "nrTones"));
}

} // namespace
