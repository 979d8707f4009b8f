// Scenes that are not ours, in the three formats Assimp reads for us
// (Collada, Wavefront OBJ, glTF 2.0), imported and drawn with the shipped
// scene program: every mix of maps or none, meshes without texture
// coordinates or normals, maps without tonal art maps, transparent
// materials, thousands of meshes, sizes far from the dojo's. The driver
// raises no error and the surfaces show.

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "content/Model.h"
#include "lights/LightManager.h"
#include "render/FrameUniforms.h"
#include "render/MainShader.h"
#include "shaders/UniformBlocks.h"
#include "support/ForeignScenes.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

constexpr int imageSize = 48;
constexpr int outputCount = 3;  // lit colour, hatched colour, normals
// Units below hold the program's one spot and two point shadow maps.
constexpr int firstMaterialUnit = 3;
// A surface counts as shown when its lit colour is above the cleared black.
constexpr int shownLevel = 8;

struct Case {
    const char* description;
    ForeignScene (*write)(const std::string& folder);
    std::size_t meshes;
};

void PrintTo(const Case& testCase, std::ostream* out)
{
    *out << testCase.description;
}

const Case cases[] = {
    {"Collada, every mix of maps", [](const std::string& f) { return writeColladaMixes(f, 4.0f); }, 18},
    {"Collada, a thousand times the dojo", [](const std::string& f) { return writeColladaMixes(f, 40000.0f); }, 18},
    {"Collada, a thousandth of the dojo", [](const std::string& f) { return writeColladaMixes(f, 0.004f); }, 18},
    {"OBJ, three thousand boxes", [](const std::string& f) { return writeObjBoxes(f, 3000, 60.0f); }, 3000},
    {"glTF 2.0, textured and transparent quads", [](const std::string& f) { return writeGltfQuads(f, 3.0f); }, 3},
};

// The shipped scene program lit by one point light beside the viewer, with
// no shadow map (a far plane of 0 turns point shadows off), drawing into
// small targets of the three outputs.
class ForeignSceneTest : public GlTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        StdoutCapture quiet;
        manager = std::make_unique<LightManager>();
        shader = std::make_unique<MainShader>();
        frameUniforms = std::make_unique<FrameUniforms>();
        ASSERT_EQ(quiet.text(), "");

        glGenTextures(outputCount, outputs);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GLenum drawBuffers[outputCount];
        for (int i = 0; i < outputCount; ++i) {
            glBindTexture(GL_TEXTURE_2D, outputs[i]);
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, imageSize, imageSize);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, outputs[i], 0);
            drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glDrawBuffers(outputCount, drawBuffers);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, imageSize, imageSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glViewport(0, 0, imageSize, imageSize);
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(outputCount, outputs);
        glDeleteRenderbuffers(1, &depth);
    }

    // Looks down at the grid from above and to the side, the light at the eye.
    void aimAt(float extent)
    {
        const glm::vec3 eye = glm::vec3(0.3f, 1.0f, 0.9f) * extent;
        const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, extent * 0.01f, extent * 4.0f);
        CameraBlock camera;
        camera.viewProjection = projection * glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
        camera.viewPos = eye;
        LightsBlock lights;
        lights.far_plane = 0.0f;  // no shadow maps to compare with
        PointLightStd140& lamp = lights.pointLights[0];
        lamp.isActive = 1;
        lamp.position = eye;
        lamp.energy = glm::vec3(3.0f);
        lamp.constant = 1.0f;
        frameUniforms->camera.write(camera);
        frameUniforms->lights.write(lights);
        shader->setLitLights(LitLights{0u, 1u});  // the lamp alone
        shader->use();
        shader->setMat4("model", glm::mat4(1.0f));
        shader->setFloat("alpha", 1.0f);
    }

    std::vector<glm::u8vec4> output(int index) const
    {
        std::vector<glm::u8vec4> pixels(imageSize * imageSize);
        glReadBuffer(GL_COLOR_ATTACHMENT0 + index);
        glReadPixels(0, 0, imageSize, imageSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    std::unique_ptr<LightManager> manager;
    std::unique_ptr<MainShader> shader;
    std::unique_ptr<FrameUniforms> frameUniforms;
    GLuint outputs[outputCount] = {};
    GLuint depth = 0;
    GLuint framebuffer = 0;
};

FrustumPlanes acceptingEverything()
{
    FrustumPlanes planes;
    for (FrustumPlane& plane : planes) {
        plane.normal = glm::vec3(0.0f);
        plane.d = 1.0f;
    }
    return planes;
}

}  // namespace

TEST_P(ForeignSceneTest, ImportsAndDrawsWithoutDriverErrorsAndShowsItsSurfaces)
{
    const Case& testCase = GetParam();
    {
        TempDir dir;
        const ForeignScene scene = testCase.write(dir.path().string());
        std::unique_ptr<Model> model;
        {
            StdoutCapture importLines;
            model = std::make_unique<Model>(scene.path);
            EXPECT_EQ(importLines.text().find("ERROR"), std::string::npos)
                << testCase.description << ": " << importLines.text();
        }
        EXPECT_EQ(model->meshes.size(), testCase.meshes) << testCase.description;

        aimAt(scene.extent);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const int mode : {2, 0})  // hatched and lit, then lit only
        {
            for (const MeshBlending half : {MeshBlending::written, MeshBlending::blended})
                model->draw(*shader, firstMaterialUnit, acceptingEverything(), glm::mat4(1.0f), mode, 1.0f, half);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << testCase.description << ", mode " << mode;
        }

        int shown = 0;
        for (const glm::u8vec4& pixel : output(0))
            shown += std::max({pixel.r, pixel.g, pixel.b}) > shownLevel ? 1 : 0;
        EXPECT_GT(shown, imageSize * imageSize / 20) << testCase.description << ": lit surfaces show";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ForeignSceneTest, ::testing::ValuesIn(cases));
