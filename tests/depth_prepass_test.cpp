// The scene pass's depth pre-pass on the real driver: a surface hidden
// behind another is not shaded at all, the pass draws the same picture as
// the nearest-wins pass it replaced, and what may show through (a map's
// holes) still shows what lies behind it.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_image_write.h>

#include "app/Globals.h"
#include "camera/Camera.h"
#include "content/HatchingMode.h"
#include "gl/FrameProfiler.h"
#include "gl/PassProfiler.h"
#include "gl/PassState.h"
#include "render/MainShader.h"
#include "render/Scene.h"
#include "render/SceneAssembly.h"
#include "scene/SceneObjectGeometry.h"
#include "shaders/UniformBlocks.h"
#include "support/ContentFixtures.h"
#include "support/GlTestContext.h"
#include "support/LitSquareObject.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

constexpr int frameWidth = 64;
constexpr int frameHeight = 48;
constexpr int frameSamples = 4;
constexpr float frameTime = 1.0f / 30.0f;

// The camera at the origin looks down -z; squares of side 2 face it.
glm::mat4 squareAt(float x, float y, float z, float scale)
{
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)), glm::vec3(scale));
}

Material glowing(const glm::vec3& colour)
{
    Material material;
    material.diffuseColor = glm::vec3(0.5f);
    material.emissiveColor = colour;
    return material;
}

// RGBA8 pixels, bottom row first.
using Pixels = std::vector<unsigned char>;

class DepthPrepassTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // Every variant counts its runs past the depth test.
        MainShader::countShadingInEveryVariant(true);
        screenWidth = frameWidth;
        screenHeight = frameHeight;
        msaaSamples = frameSamples;
        camera = std::make_unique<Camera>(60.0f, static_cast<float>(frameWidth) / frameHeight, 0.1f, 100.0f);
        // Free flight at the origin, at its first yaw and pitch: down -z.
        camera->followPath = false;
        camera->position = glm::vec3(0.0f);
        camera->update(0.0f);
        StdoutCapture quiet;
        scene = std::make_unique<Scene>(camera.get(), FrameFormat{frameWidth, frameHeight, frameSamples});
        addShowLights(*scene->lightManager);
        for (SpotLight& light : scene->lightManager->spotLights)
            light.isActive = true;
        for (PointLight& light : scene->lightManager->pointLights)
            light.isActive = true;
        ASSERT_EQ(quiet.text(), "") << "the shipped programs build";
    }

    void TearDown() override
    {
        passProfiler = nullptr;
        scene.reset();
        MainShader::countShadingInEveryVariant(false);
    }

    void add(const std::string& name, const glm::mat4& transform, const glm::vec3& colour)
    {
        scene->objects[name] = std::make_shared<LitSquareObject>(transform, glowing(colour));
    }

    // How many times the scene program ran past the depth test in a frame,
    // as it counts itself (the driver's pipeline counter may count fragments
    // the depth test rejects: llvmpipe's counts every rasterised block).
    std::uint64_t shadedInOneFrame()
    {
        scene->renderFrame(frameTime);
        return scene->shadingCounter->count();
    }

    // What every scene-pass draw reads, as a frame sets it before the pass.
    void prepareScenePass()
    {
        scene->scenePass.program->prepareFrame(*scene->lightManager);
        scene->frameUniforms.update(*camera, *scene->lightManager, scene->drawing);
    }

    // The scene pass as the frame draws it: in pencil the pre-pass, then
    // both halves, writing every output (as the reference below does).
    void drawAsTheFrameDoes(int hatchingMode)
    {
        prepareScenePass();
        if (Scene::usesDepthPrepass(hatchingMode))
            scene->drawDepthPrepass(camera->frustum.planes);
        scene->drawSceneHalves(camera->frustum.planes, hatchingMode, SceneOutputs{});
    }

    // The scene pass without a pre-pass, as it was drawn before: cleared
    // colour and depth, each surface shaded where it is nearer than what was
    // drawn before it.
    void drawNearestWins(int hatchingMode)
    {
        prepareScenePass();
        PassState written;
        written.target = scene->scenePass.target.passTarget();
        written.color = TargetStart::clear;
        written.clearColor = scene->background;
        written.depth = TargetStart::clear;
        written.depthTest = GL_LESS;
        written.depthWrite = true;
        written.culling = Culling::backFaces;
        applyPassState(written);
        const glm::mat4 identity(1.0f);
        for (auto& [name, object] : scene->objects)
            object->draw(textureUnit::diffuseMapUnit, *scene->scenePass.program, camera->frustum.planes, identity,
                         hatchingMode, MeshBlending::written);
        PassState blended = written;
        blended.color = TargetStart::keep;
        blended.depth = TargetStart::keep;
        blended.blending = alphaOver;
        applyPassState(blended);
        for (auto& [name, object] : scene->objects)
            object->draw(textureUnit::diffuseMapUnit, *scene->scenePass.program, camera->frustum.planes, identity,
                         hatchingMode, MeshBlending::blended);
    }

    // One colour attachment of the scene target, its samples resolved.
    Pixels resolved(unsigned attachment) const
    {
        GLuint texture = 0, framebuffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, frameWidth, frameHeight);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene->scenePass.target.fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0 + attachment);
        glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        Pixels pixels(static_cast<std::size_t>(frameWidth) * frameHeight * 4);
        glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        return pixels;
    }

    static glm::ivec4 pixelAt(const Pixels& pixels, int x, int y)
    {
        const std::size_t at = (static_cast<std::size_t>(y) * frameWidth + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    std::unique_ptr<Camera> camera;
    std::unique_ptr<Scene> scene;
};

}  // namespace

TEST_F(DepthPrepassTest, ASurfaceHiddenBehindAnotherIsShadedZeroTimes)
{
    // A square that fills the view, alone and then with a second one wholly
    // behind it, drawn before it in the objects' order or after.
    // In pencil, where the frame draws the pre-pass.
    scene->blendOverrides.hatching = 1.0f;
    add("near", squareAt(0.0f, 0.0f, -2.0f, 4.0f), glm::vec3(0.0f, 0.6f, 0.0f));
    ASSERT_NE(scene->shadingCounter, nullptr);
    const std::uint64_t pixels = static_cast<std::uint64_t>(frameWidth) * frameHeight;
    const std::uint64_t alone = shadedInOneFrame();
    // The square fills the view: each pixel lit once, and a second time
    // along the diagonal where its two triangles share a pixel's samples.
    const std::uint64_t diagonal = frameWidth + frameHeight;
    EXPECT_GE(alone, pixels);
    EXPECT_LE(alone, pixels + diagonal);

    for (const char* hiddenName : {"a hidden", "z hidden"}) {
        SCOPED_TRACE(hiddenName);
        add(hiddenName, squareAt(0.0f, 0.0f, -6.0f, 4.0f), glm::vec3(0.6f, 0.0f, 0.0f));
        EXPECT_EQ(shadedInOneFrame(), alone) << "the hidden square costs the scene program nothing";
        scene->objects.erase(hiddenName);
    }
}

TEST(DepthPrepassUse, OnlyFramesInPencilStartWithThePrepass)
{
    EXPECT_FALSE(Scene::usesDepthPrepass(litOnlyHatching));
    EXPECT_TRUE(Scene::usesDepthPrepass(hatchedOnlyHatching));
    EXPECT_TRUE(Scene::usesDepthPrepass(litAndHatchedHatching));
}

TEST_F(DepthPrepassTest, TheSceneTargetHoldsWhatTheNearestWinsPassDrew)
{
    // Overlapping squares at several depths, their edges crossing pixels
    // (partly covered samples), one tilted through another.
    add("back", squareAt(0.0f, 0.0f, -9.0f, 6.0f), glm::vec3(0.5f, 0.1f, 0.1f));
    add("middle", squareAt(-0.7f, 0.3f, -5.0f, 1.3f), glm::vec3(0.1f, 0.5f, 0.1f));
    add("front", squareAt(0.6f, -0.2f, -3.0f, 0.7f), glm::vec3(0.1f, 0.1f, 0.5f));
    add("tilted", glm::rotate(squareAt(0.2f, 0.4f, -5.0f, 1.0f), 1.1f, glm::vec3(0.3f, 1.0f, 0.0f)),
        glm::vec3(0.4f, 0.4f, 0.1f));
    // Two squares exactly as near, overlapping: the one drawn first keeps
    // the samples they share, as nearest-wins drawing kept it.
    add("tie one", squareAt(-0.3f, -0.6f, -4.0f, 0.8f), glm::vec3(0.6f, 0.0f, 0.6f));
    add("tie two", squareAt(0.1f, -0.4f, -4.0f, 0.8f), glm::vec3(0.0f, 0.6f, 0.6f));
    scene->renderFrame(frameTime);  // the shadow maps

    for (const int hatchingMode : {litOnlyHatching, litAndHatchedHatching}) {
        SCOPED_TRACE(hatchingMode);
        glBindFramebuffer(GL_FRAMEBUFFER, scene->scenePass.target.fbo);
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
        glDrawBuffers(3, all);
        drawNearestWins(hatchingMode);
        const Pixels litBefore = resolved(sceneAttachment::lit);
        const Pixels hatchedBefore = resolved(sceneAttachment::hatched);
        const Pixels normalsBefore = resolved(sceneAttachment::normals);

        drawAsTheFrameDoes(hatchingMode);
        EXPECT_EQ(resolved(sceneAttachment::lit), litBefore);
        EXPECT_EQ(resolved(sceneAttachment::normals), normalsBefore);
        if (hatchingMode == litAndHatchedHatching)
            EXPECT_EQ(resolved(sceneAttachment::hatched), hatchedBefore);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DepthPrepassTest, ASurfaceWithHolesShowsWhatLiesBehindThroughThem)
{
    // A red square behind; in front, a square whose diffuse map is opaque
    // white on its left half and has alpha 0 on its right half.
    add("behind", squareAt(0.0f, 0.0f, -8.0f, 8.0f), glm::vec3(0.8f, 0.0f, 0.0f));
    TempDir dir;
    constexpr int side = 8;
    std::vector<unsigned char> texels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const unsigned char alpha = x < side / 2 ? 255 : 0;
            texels.insert(texels.end(), {255, 255, 255, alpha});
        }
    stbi_write_png((dir.path() / "holes.png").string().c_str(), side, side, 4, texels.data(), side * 4);
    ColladaMaterial holed;
    holed.name = "holed";
    holed.diffuse = glm::vec3(1.0f);
    holed.emission = glm::vec3(0.0f, 0.8f, 0.0f);
    holed.diffuseImage = "holes.png";
    ColladaMesh square;
    square.name = "square";
    square.material = "holed";
    square.positions = {glm::vec3(-1, -1, 0), glm::vec3(1, -1, 0), glm::vec3(1, 1, 0), glm::vec3(-1, 1, 0)};
    square.normals.assign(4, glm::vec3(0, 0, 1));
    square.texCoords = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
    square.triangles = {0, 1, 2, 0, 2, 3};
    const std::string path = dir.write("holed.dae", colladaDocument({holed}, {square}));
    std::shared_ptr<Model> model;
    {
        StdoutCapture quiet;
        model = std::make_shared<Model>(path);
    }
    ASSERT_EQ(model->meshes.size(), 1u);
    scene->objects["holed"] = std::make_shared<SceneObjectGeometry>(model, squareAt(0.0f, 0.0f, -3.0f, 3.0f));

    scene->renderFrame(frameTime);
    scene->renderFrame(frameTime);
    const Pixels lit = resolved(sceneAttachment::lit);
    // Well inside each half of the front square.
    const glm::ivec4 throughHole = pixelAt(lit, frameWidth * 3 / 4 - 4, frameHeight / 2);
    const glm::ivec4 onMap = pixelAt(lit, frameWidth / 4 + 4, frameHeight / 2);
    EXPECT_GT(throughHole.r, 100) << "the red square behind shows through the hole";
    EXPECT_LT(throughHole.g, throughHole.r);
    EXPECT_GT(onMap.g, onMap.r) << "the map's opaque half hides it";
}
