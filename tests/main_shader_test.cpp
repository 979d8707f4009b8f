// MainShader against the real driver: consumer registration; the lights
// and camera a frame leaves for its programs (prepareFrame and the frame's
// uniform blocks), read back as each program sees them: the buffer bound at
// its block's binding point, at the offset the driver gives the member; the
// depth maps bound to units 0 ... light count - 1; the blocks rewritten only
// when the lights or camera changed; and the variants per draw: each reads
// the frame's blocks and gets the object's uniforms. The scene program here
// is a small stand-in that includes the shared blocks and uses every value.
// The shipped program is checked for what its variants leave out.

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "lights/LightManager.h"
#include "lights/LightsBlock.h"
#include "render/FrameUniforms.h"
#include "render/MainShader.h"
#include "shaders/ProgramBuild.h"
#include "shaders/ShaderReload.h"
#include "shaders/UniformBlocks.h"
#include "support/BlockMembers.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

const char* const sceneVertexSource = R"(#version 440 core
layout (location = 0) in vec3 position;
#include "uniform_blocks.txt"
uniform mat4 model;
void main() { gl_Position = viewProjection * model * vec4(position, 1.0); }
)";

// Includes the shared blocks, declares the shadow maps on the shipped
// program's units and folds every value into the output so none is
// optimised away.
const char* const sceneFragmentSource = R"(#version 440 core
#include "uniform_blocks.txt"
#include "texture_units.txt"
layout (binding = spotShadowMapUnit) uniform sampler2DShadow spotLightsDepthMaps[SPOT_LIGHT_COUNT];
layout (binding = pointShadowMapUnit) uniform samplerCube pointLightsDepthMaps[POINT_LIGHT_COUNT];
uniform float alpha;
out vec4 colour;
void main()
{
    vec4 sum = vec4(viewPos, far_plane + alpha);
    for (int i = 0; i < SPOT_LIGHT_COUNT; ++i) {
        SpotLight s = spotLights[i];
        sum.xyz += s.direction + s.energy + s.position;
        sum.w += s.cutOff + s.outerCutOff + s.constant + s.linear + s.quadratic + s.bias
                 + float(s.isActive);
        sum += lightSpaceMatrix[i] * vec4(1.0);
        sum.w += texture(spotLightsDepthMaps[i], vec3(0.5, 0.5, 0.5));
    }
    for (int j = 0; j < POINT_LIGHT_COUNT; ++j) {
        PointLight p = pointLights[j];
        sum.xyz += p.energy + p.position;
        sum.w += p.constant + p.linear + p.quadratic + p.bias + float(p.isActive);
        sum.w += texture(pointLightsDepthMaps[j], vec3(1.0, 0.0, 0.0)).r;
    }
    colour = sum;
}
)";

// Whether glDeleteProgram was called on program: gone, or flagged while
// the driver still holds it.
bool deletedByTheApplication(GLuint program)
{
    if (!glIsProgram(program))
        return true;
    GLint flagged = GL_FALSE;
    glGetProgramiv(program, GL_DELETE_STATUS, &flagged);
    return flagged == GL_TRUE;
}

// The shared declarations as the build ships them, for the stand-in's
// folder.
const char* const sharedFiles[] = {"uniform_blocks.txt", "texture_units.txt", "shader_interface.txt"};

std::string shippedText(const std::string& name)
{
    std::ifstream file(shaderDirectory + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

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

        for (const char* name : sharedFiles) {
            const std::string text = shippedText(name);
            ASSERT_NE(text, "") << "the build's assets hold " << name;
            folder.write(std::string("assets/shaders/") + name, text);
        }
        folder.write("assets/shaders/basicShader_vs.txt", sceneVertexSource);
        folder.write("assets/shaders/basicShader_fs.txt", sceneFragmentSource);
        uniforms = std::make_unique<FrameUniforms>();
        {
            WorkingDirectory inFolder(folder.path());
            StdoutCapture capture;
            shader = std::make_unique<MainShader>();
            ASSERT_EQ(capture.text(), "") << "the stand-in scene program must build";
        }

        camera = std::make_unique<Camera>(85.0f, 16.0f / 9.0f, 0.1f, 120.0f);
        camera->position = {1.0f, 2.0f, 3.0f};
        camera->view = glm::lookAt(camera->position, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }

    // What the scene pass does before its draws.
    void startFrame()
    {
        shader->prepareFrame(*manager);
        uniforms->update(*camera, *manager);
    }

    GLint location(const std::string& name) const
    {
        return glGetUniformLocation(shader->programId, name.c_str());
    }
    // Uniforms outside the blocks: the object's and the samplers.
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
    glm::mat4 uniformMat4(const std::string& name) const
    {
        glm::mat4 value{NAN};
        glGetUniformfv(shader->programId, location(name), glm::value_ptr(value));
        return value;
    }
    // Block members, as the current variant reads them.
    float blockFloat(const std::string& name) const { return ::blockFloat(shader->programId, name); }
    int blockInt(const std::string& name) const { return ::blockInt(shader->programId, name); }
    glm::vec3 blockVec3(const std::string& name) const { return ::blockVec3(shader->programId, name); }
    glm::mat4 blockMat4(const std::string& name) const { return ::blockMat4(shader->programId, name); }
    static glm::vec3 blockVec3(GLuint program, const std::string& name) { return ::blockVec3(program, name); }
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
    std::unique_ptr<FrameUniforms> uniforms;
};

TEST_F(MainShaderTest, FrameSendsEveryLightValue)
{
    startFrame();

    const SpotLight& spot = manager->spotLights[0];
    EXPECT_EQ(blockVec3("spotLights[0].direction"), spot.parameters.direction);
    // Cones reach the programs as cosines of the half-angles.
    EXPECT_NEAR(blockFloat("spotLights[0].cutOff"), 0.990268f, 1e-6f);
    EXPECT_NEAR(blockFloat("spotLights[0].outerCutOff"), 0.939693f, 1e-6f);
    EXPECT_EQ(blockVec3("spotLights[0].energy"), glm::vec3(1.0f));
    EXPECT_EQ(blockVec3("spotLights[0].position"), glm::vec3(6.95f, 17.0f, 10.0f));
    EXPECT_EQ(blockFloat("spotLights[0].constant"), 1.0f);
    EXPECT_EQ(blockFloat("spotLights[0].linear"), 0.0005f);
    EXPECT_EQ(blockFloat("spotLights[0].quadratic"), 0.00005f);
    EXPECT_EQ(blockFloat("spotLights[0].bias"), 0.000013f);
    EXPECT_EQ(blockInt("spotLights[0].isActive"), 1);
    EXPECT_EQ(uniformInt("spotLightsDepthMaps[0]"), 0);
    EXPECT_EQ(blockMat4("lightSpaceMatrix[0]"), spot.lightSpaceMatrix);

    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        const std::string prefix = "pointLights[" + std::to_string(j) + "].";
        const LightParameters& p = manager->pointLights[j].parameters;
        EXPECT_EQ(blockVec3(prefix + "energy"), glm::vec3(1.0f, 0.9f, 0.9f));
        EXPECT_EQ(blockVec3(prefix + "position"), p.position);
        EXPECT_EQ(blockFloat(prefix + "constant"), 1.0f);
        EXPECT_EQ(blockFloat(prefix + "linear"), 0.01f);
        EXPECT_EQ(blockFloat(prefix + "quadratic"), 0.0031f);
        EXPECT_EQ(blockFloat(prefix + "bias"), 0.2f);
        EXPECT_EQ(blockInt(prefix + "isActive"), 1);
        EXPECT_EQ(uniformInt("pointLightsDepthMaps[" + std::to_string(j) + "]"), 1 + j);
    }
    EXPECT_EQ(blockFloat("far_plane"), 100.0f);
}

TEST_F(MainShaderTest, DepthMapsOnUnitsZeroToLightCountMinusOne)
{
    startFrame();
    EXPECT_EQ(manager->lightCount, 3);
    EXPECT_EQ(boundTexture(0, GL_TEXTURE_BINDING_2D), manager->spotLights[0].depthMap);
    EXPECT_EQ(boundTexture(1, GL_TEXTURE_BINDING_CUBE_MAP), manager->pointLights[0].depthMap);
    EXPECT_EQ(boundTexture(2, GL_TEXTURE_BINDING_CUBE_MAP), manager->pointLights[1].depthMap);
}

TEST_F(MainShaderTest, SwitchesAndCameraFollowEveryFrame)
{
    manager->pointLights[1].isActive = false;
    startFrame();
    EXPECT_EQ(blockInt("spotLights[0].isActive"), 1);
    EXPECT_EQ(blockInt("pointLights[0].isActive"), 1);
    EXPECT_EQ(blockInt("pointLights[1].isActive"), 0);
    // A dark light keeps its map bound and its values sent.
    EXPECT_EQ(blockFloat("pointLights[1].bias"), 0.2f);
    EXPECT_EQ(boundTexture(2, GL_TEXTURE_BINDING_CUBE_MAP), manager->pointLights[1].depthMap);

    manager->spotLights[0].isActive = false;
    manager->pointLights[1].isActive = true;
    camera->position = {-4.0f, 5.0f, 6.0f};
    camera->view = glm::lookAt(camera->position, glm::vec3(1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    startFrame();
    EXPECT_EQ(blockInt("spotLights[0].isActive"), 0);
    EXPECT_EQ(blockInt("pointLights[1].isActive"), 1);
    EXPECT_EQ(blockVec3("viewPos"), glm::vec3(-4.0f, 5.0f, 6.0f));
    EXPECT_EQ(blockMat4("viewProjection"), camera->projection * camera->view);
    EXPECT_EQ(blockMat4("inverseView"), glm::inverse(camera->view));
    EXPECT_EQ(blockMat4("inverseProjection"), glm::inverse(camera->projection));
    EXPECT_EQ(blockFloat("nearZ"), camera->nearZ);
    EXPECT_EQ(blockFloat("farZ"), camera->farZ);
}

TEST_F(MainShaderTest, BlocksAreRewrittenOnlyWhenTheyChange)
{
    startFrame();

    // A value changed behind the frame's back survives a frame in which
    // nothing changed: the unchanged blocks were not sent again.
    const glm::vec3 marker{7.0f, 8.0f, 9.0f};
    ASSERT_TRUE(overwriteBlockMember(shader->programId, "spotLights[0].energy", &marker, sizeof(marker)));
    const glm::vec3 viewMarker{-1.0f, -2.0f, -3.0f};
    ASSERT_TRUE(overwriteBlockMember(shader->programId, "viewPos", &viewMarker, sizeof(viewMarker)));
    startFrame();
    EXPECT_EQ(blockVec3("spotLights[0].energy"), marker);
    EXPECT_EQ(blockVec3("viewPos"), viewMarker);

    // A changed light sends the whole block again.
    manager->pointLights[0].parameters.energy = glm::vec3(0.5f);
    startFrame();
    EXPECT_EQ(blockVec3("spotLights[0].energy"), glm::vec3(1.0f));
    EXPECT_EQ(blockVec3("pointLights[0].energy"), glm::vec3(0.5f));
    EXPECT_EQ(blockVec3("viewPos"), viewMarker) << "the camera did not move";

    camera->position = {0.0f, 1.0f, 2.0f};
    startFrame();
    EXPECT_EQ(blockVec3("viewPos"), camera->position);
}

TEST_F(MainShaderTest, AMovedLightReachesTheNextFrame)
{
    startFrame();
    // The index counters are process-wide and other tests built lights
    // before: give the lights the slots the block has.
    manager->pointLights[1].index = 1;
    manager->spotLights[0].index = 0;
    PointLight& point = manager->pointLights[1];
    point.shadowDirty = false;
    LightParameters movedPoint = point.parameters;
    movedPoint.position = {1.5f, 2.5f, 3.5f};
    point.setParameters(movedPoint);
    EXPECT_TRUE(point.shadowDirty);
    // The cube-face matrices follow the light.
    const glm::vec4 faceCentre = manager->pointLights[1].shadowMatrices[0] *
                                 glm::vec4(2.5f, 2.5f, 3.5f, 1.0f); // 1 unit along +X
    EXPECT_NEAR(faceCentre.x / faceCentre.w, 0.0f, 1e-5f);
    EXPECT_NEAR(faceCentre.y / faceCentre.w, 0.0f, 1e-5f);
    startFrame();
    EXPECT_EQ(blockVec3("pointLights[1].position"), glm::vec3(1.5f, 2.5f, 3.5f));

    SpotLight& spot = manager->spotLights[0];
    spot.shadowDirty = false;
    LightParameters movedSpot = spot.parameters;
    movedSpot.position = {0.0f, 12.0f, 0.0f};
    spot.setParameters(movedSpot);
    EXPECT_TRUE(spot.shadowDirty);
    EXPECT_EQ(spot.viewMatrix, glm::lookAt(glm::vec3(0.0f, 12.0f, 0.0f),
                                           glm::vec3(0.0f, 12.0f, 0.0f) + spot.parameters.direction,
                                           glm::vec3(0.0f, 1.0f, 0.0f)));
    startFrame();
    EXPECT_EQ(blockVec3("spotLights[0].position"), glm::vec3(0.0f, 12.0f, 0.0f));
    EXPECT_EQ(blockMat4("lightViewMatrix[0]"), spot.viewMatrix);
    EXPECT_EQ(blockMat4("lightSpaceMatrix[0]"), spot.lightSpaceMatrix);
    // The dust follows the light.
    EXPECT_EQ(spot.particles->position, glm::vec3(0.0f, 12.0f, 0.0f));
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
    startFrame();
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
    startFrame();
    shader->useFor(drawnWithAllMaps());
    EXPECT_NE(shader->programId, drawn);
    EXPECT_EQ(shader->variantsBuiltByDraws(), shader->variantCount() - 1) << "all but the first built by draws";
}

TEST_F(MainShaderTest, AVariantFirstUsedMidFrameHasTheFramesUniforms)
{
    manager->pointLights[1].isActive = false;
    camera->position = {-4.0f, 5.0f, 6.0f};
    shader->useFor(drawnWithAllMaps());
    startFrame();
    const std::size_t before = shader->variantCount();
    shader->useFor(litWithoutMaps());  // built now, after the frame started
    ASSERT_EQ(shader->variantCount(), before + 1);

    EXPECT_EQ(blockVec3("spotLights[0].energy"), glm::vec3(1.0f));
    EXPECT_EQ(blockVec3("pointLights[1].position"), manager->pointLights[1].parameters.position);
    EXPECT_EQ(blockFloat("far_plane"), 100.0f);
    EXPECT_EQ(uniformInt("pointLightsDepthMaps[1]"), 2);
    EXPECT_EQ(blockInt("pointLights[0].isActive"), 1);
    EXPECT_EQ(blockInt("pointLights[1].isActive"), 0);
    EXPECT_EQ(blockVec3("viewPos"), glm::vec3(-4.0f, 5.0f, 6.0f));
    EXPECT_EQ(blockMat4("viewProjection"), camera->projection * camera->view);
}

TEST_F(MainShaderTest, LightChangesReachEveryVariantAtOnce)
{
    startFrame();
    shader->useFor(litWithoutMaps());
    const GLuint lit = shader->programId;
    shader->useFor(drawnWithAllMaps());
    const GLuint drawn = shader->programId;

    shader->useFor(drawnWithAllMaps());
    manager->spotLights[0].parameters.energy = glm::vec3(2.0f);
    startFrame();
    // Both variants read the one block: no variant is left with old values.
    EXPECT_EQ(blockVec3(lit, "spotLights[0].energy"), glm::vec3(2.0f));
    EXPECT_EQ(blockVec3(drawn, "spotLights[0].energy"), glm::vec3(2.0f));
    shader->useFor(litWithoutMaps());
    EXPECT_EQ(shader->programId, lit);
    EXPECT_EQ(blockVec3("spotLights[0].energy"), glm::vec3(2.0f));
}

TEST_F(MainShaderTest, ShaderReloadRebuildsTheVariantsFromTheFiles)
{
    startFrame();
    shader->useFor(litWithoutMaps());
    const GLuint litBefore = shader->programId;
    shader->useFor(drawnWithAllMaps());
    const GLuint drawnBefore = shader->programId;
    // Values set once survive the reload.
    shader->setFloat("alpha", 0.4f);
    // A uniform only the edited text has tells which text a program came from.
    std::string edited = sceneFragmentSource;
    const std::string sumLine = "vec4 sum = vec4(viewPos, far_plane + alpha);";
    edited.replace(edited.find(sumLine), sumLine.size(), "vec4 sum = vec4(viewPos, far_plane + alpha + reloadMark);");
    edited.replace(edited.find("out vec4 colour;"), 16, "uniform float reloadMark;\nout vec4 colour;");
    folder.write("assets/shaders/basicShader_fs.txt", edited);
    {
        WorkingDirectory inFolder(folder.path());
        StdoutCapture capture;  // the other programs' files are not in the folder
        reloadShaders({shader.get()});
        startFrame();
    }
    EXPECT_NE(shader->programId, drawnBefore);
    EXPECT_GE(location("reloadMark"), 0);
    EXPECT_EQ(uniformFloat("alpha"), 0.4f);
    EXPECT_EQ(blockVec3("spotLights[0].energy"), glm::vec3(1.0f));
    EXPECT_EQ(uniformInt("pointLightsDepthMaps[1]"), 2);
    shader->useFor(litWithoutMaps());
    EXPECT_NE(shader->programId, litBefore);
    // The old programs are deleted (the driver may hold on to one a while).
    EXPECT_TRUE(deletedByTheApplication(drawnBefore));
    EXPECT_TRUE(deletedByTheApplication(litBefore));
    EXPECT_GE(location("reloadMark"), 0) << "every variant is built from the new text";
    EXPECT_EQ(blockVec3("spotLights[0].energy"), glm::vec3(1.0f));
    EXPECT_EQ(blockMat4("viewProjection"), camera->projection * camera->view);
    EXPECT_EQ(uniformFloat("alpha"), 0.4f) << "carried to the variant of the next mesh";
}

TEST_F(MainShaderTest, ObjectUniformsGoAlongToTheVariantOfAMesh)
{
    startFrame();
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
    StdoutCapture capture;
    MainShader shader;
    ASSERT_EQ(capture.text(), "");
    const char* const samplers[] = {"diffuseMap", "tonalArtMap", "specularMap", "normalMap", "heightMap"};
    int expectedUnit = 3;  // after one spot map and two point cube maps
    for (const char* sampler : samplers) {
        const GLint location = glGetUniformLocation(shader.programId, sampler);
        if (location < 0) {
            ++expectedUnit;  // not used by the program; its unit stays its own
            continue;
        }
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
    DrawFeatures litOnly;
    litOnly.pencil = false;
    DrawFeatures procedural;
    procedural.tonalArtMap = false;

    StdoutCapture capture;
    MainShader shader;
    shader.warmingUp = true;  // the variants are built here on purpose
    manager.spotLights[0].isActive = false;
    manager.pointLights[1].isActive = false;
    shader.prepareFrame(manager);
    shader.useFor(DrawFeatures{});
    const GLuint oneLanternDrawn = shader.programId;
    shader.useFor(litOnly);
    const GLuint oneLanternLit = shader.programId;
    shader.useFor(procedural);
    const GLuint oneLanternProcedural = shader.programId;
    manager.spotLights[0].isActive = true;
    shader.prepareFrame(manager);
    shader.useFor(litOnly);
    const GLuint spotAndLanternLit = shader.programId;
    ASSERT_EQ(capture.text(), "") << "every variant builds";

    // The lights' values sit in a shared block whatever the variant reads;
    // a light's shadow map is read only by the variants that light with it.
    EXPECT_TRUE(reads(oneLanternDrawn, "pointLightsDepthMaps[0]"));
    EXPECT_FALSE(reads(oneLanternDrawn, "pointLightsDepthMaps[1]"));
    EXPECT_FALSE(reads(oneLanternDrawn, "spotLightsDepthMaps[0]"));
    EXPECT_TRUE(reads(spotAndLanternLit, "spotLightsDepthMaps[0]"));
    EXPECT_FALSE(reads(spotAndLanternLit, "pointLightsDepthMaps[1]"));
    // The tone count serves the tonal art map's strokes alone.
    EXPECT_TRUE(reads(oneLanternDrawn, "nrTones"));
    EXPECT_FALSE(reads(oneLanternLit, "nrTones"));
    EXPECT_FALSE(reads(oneLanternProcedural, "nrTones"));
}

} // namespace
