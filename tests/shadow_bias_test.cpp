// The shadow comparisons give their bias to the receiver: a surface that a
// light's own shadow map records is lit by that light, in the scene program
// (a point light's cube map of distances) and in the volumetric march (a
// spot light's depth map, at points just in front of the surface). Driven
// through the project's lights, programs and passes on the real driver: the
// light manager renders the maps from a floor, the frame's uniform blocks
// carry the camera and the lights, the scene program and the volumetric
// lighting bind their maps as a frame does. A floor that casts
// only onto itself must come out exactly as with nothing in the map.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "content/HatchingMode.h"
#include "gl/FullScreenQuad.h"
#include "lights/LightManager.h"
#include "render/HatchingTones.h"
#include "render/FrameUniforms.h"
#include "render/MainShader.h"
#include "render/RenderTarget.h"
#include "render/VolumetricLighting.h"
#include "shaders/UniformBlocks.h"
#include "support/ColourTarget.h"
#include "support/GlTestContext.h"
#include "support/LitSquareObject.h"
#include "support/StdoutCapture.h"

namespace {

constexpr int imageSize = 64;
// The scene target's samples, as the demo asks of llvmpipe.
constexpr int sceneSamples = 4;
// The show camera's lens.
constexpr float cameraFieldOfView = 60.0f;
constexpr float cameraNear = 0.1f;
constexpr float cameraFar = 120.0f;
// A floor at y = 0 reaching this far each way: past the spot light's map
// and past every lamp's reach in the views below.
constexpr float floorHalfSide = 20.0f;
// Two renders of the same floor differ by less than this where the shadow
// plays no part (they run the same code on the same values).
constexpr float sameColour = 1e-5f;

using Pixels = std::vector<glm::vec4>;

glm::mat4 floorTransform()
{
    // The square's +Z face turned up, scaled to the floor's size.
    return glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(floorHalfSide));
}

Material greyFloor()
{
    Material material;
    material.diffuseColor = glm::vec3(0.7f);
    material.specularColor = glm::vec3(0.0f);
    material.shininess = 16.0f;
    return material;
}

Pixels readPixels()
{
    Pixels pixels(static_cast<std::size_t>(imageSize * imageSize));
    glReadPixels(0, 0, imageSize, imageSize, GL_RGBA, GL_FLOAT, pixels.data());
    return pixels;
}

glm::vec4 centreOf(const Pixels& pixels)
{
    return pixels[static_cast<std::size_t>((imageSize / 2) * imageSize + imageSize / 2)];
}

// How two images of the same view differ: pixels that differ at all, and
// the largest drop of luminance from open to shadowed.
struct Difference {
    int differingPixels = 0;
    float largestDrop = 0.0f;
};

Difference compare(const Pixels& shadowed, const Pixels& open)
{
    Difference difference;
    for (std::size_t i = 0; i < open.size(); ++i) {
        const glm::vec3 a(shadowed[i]);
        const glm::vec3 b(open[i]);
        const glm::vec3 gap = glm::abs(a - b);
        if (std::max({gap.r, gap.g, gap.b}) > sameColour)
            ++difference.differingPixels;
        difference.largestDrop = std::max(difference.largestDrop, displayLuminance(b) - displayLuminance(a));
    }
    return difference;
}

// The show's set of lights (two point lights, one spot light, in the order
// the shadow-map units follow), each lit or dark as a test needs, over a
// floor that casts into their maps.
class ShadowBiasTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        StdoutCapture quiet;
        manager = std::make_unique<LightManager>();
        manager->addPointLight(LightParameters({0.0f, 2.0f, 0.0f}, {1.0f, 0.9f, 0.9f}));
        manager->addPointLight(LightParameters({3.0f, 2.0f, 0.0f}, {1.0f, 0.9f, 0.9f}));
        LightParameters spot({0.0f, spotHeight, 0.0f}, {1.0f, 1.0f, 1.0f});
        // Nearly straight down (exactly down has no "up" for the map's view).
        spot.direction = {0.0f, -1.0f, 0.05f};
        spot.cutOff = 15.0f;
        spot.outerCutOff = 20.0f;
        spot.hasVolume = true;
        manager->addSpotLight(spot);
        sceneProgram = std::make_unique<MainShader>();
        volumetric = std::make_unique<VolumetricLighting>();
        frameUniforms = std::make_unique<FrameUniforms>();
        floor = std::make_shared<LitSquareObject>(floorTransform(), greyFloor());
        ASSERT_EQ(quiet.text(), "") << "the shipped programs build";
        camera = std::make_unique<Camera>(cameraFieldOfView, 1.0f, cameraNear, cameraFar);
        // Made before any frame binds its maps: making a target binds its
        // texture on the active unit, which may hold a shadow map.
        image = std::make_unique<ColourTarget>(imageSize, GL_RGBA32F);
        ASSERT_TRUE(image->complete);
    }

    void TearDown() override { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

    void look(const glm::vec3& from, const glm::vec3& at, const glm::vec3& up)
    {
        camera->position = from;
        camera->view = glm::lookAt(from, at, up);
    }

    // The maps of the lights marked dirty, with the floor as the only caster
    // or with nothing (the maps then record no surface anywhere).
    void renderShadowMaps(bool withFloor)
    {
        SceneObjectMap casters;
        if (withFloor)
            casters["floor"] = floor;
        manager->renderShadowMaps(casters);
    }

    // What a frame does before its passes: the lit lights and their maps
    // for the scene program, the camera and the lights into the blocks.
    void prepareFrame()
    {
        sceneProgram->prepareFrame(*manager);
        frameUniforms->update(*camera, *manager);
    }

    void drawFloor()
    {
        floor->draw(textureUnit::diffuseMapUnit, *sceneProgram, camera->frustum.planes, glm::mat4(1.0f),
                    litOnlyHatching, MeshBlending::written);
    }

    // The floor's lit colour, as the scene pass draws it without pencil.
    Pixels litFloor()
    {
        prepareFrame();
        glBindFramebuffer(GL_FRAMEBUFFER, image->framebuffer);
        glViewport(0, 0, imageSize, imageSize);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawFloor();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readPixels();
    }

    // The volumetric glow at full size over the floor's depth (drawn into
    // the scene target first), as the volumetric pass draws it.
    Pixels glowOverFloor(const RenderTarget& scene)
    {
        prepareFrame();
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glViewport(0, 0, imageSize, imageSize);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawFloor();

        glDisable(GL_DEPTH_TEST);
        volumetric->prepare(*manager, scene.depthTexture);
        volumetric->shader.setInt("resolutionDivisor", 1);
        glBindFramebuffer(GL_FRAMEBUFFER, image->framebuffer);
        glViewport(0, 0, imageSize, imageSize);
        FullScreenQuad().draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readPixels();
    }

    // High enough that its default bias spans a good fraction of a unit at
    // the floor (a depth map's steps widen with the distance squared).
    static constexpr float spotHeight = 12.0f;

    std::unique_ptr<LightManager> manager;
    std::unique_ptr<MainShader> sceneProgram;
    std::unique_ptr<VolumetricLighting> volumetric;
    std::unique_ptr<FrameUniforms> frameUniforms;
    std::shared_ptr<LitSquareObject> floor;
    std::unique_ptr<Camera> camera;
    std::unique_ptr<ColourTarget> image;  // float, one pixel per view ray
};

TEST_F(ShadowBiasTest, AFloorInItsPointLightsCubeMapIsLitAsWithNothingRecorded)
{
    // One point light on, at its default bias; the floor seen from above.
    manager->pointLights[1].isActive = false;
    manager->spotLights[0].isActive = false;
    look({0.0f, 6.0f, 0.0f}, glm::vec3(0.0f), {0.0f, 0.0f, -1.0f});
    struct Case {
        const char* name;
        glm::vec3 lamp;
    };
    const Case cases[] = {
        {"lamp low over the floor", {0.0f, 1.5f, 0.0f}},
        {"lamp at lantern height", {0.0f, 3.0f, 0.0f}},
        {"lamp off to one side", {2.5f, 2.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointLight& lamp = manager->pointLights[0];
        LightParameters moved = lamp.parameters;  // keeps the kind's default bias
        moved.position = c.lamp;
        lamp.setParameters(moved);
        ASSERT_GT(lamp.parameters.bias, 0.0f);

        renderShadowMaps(true);
        const Pixels recorded = litFloor();
        lamp.shadowDirty = true;
        renderShadowMaps(false);
        const Pixels open = litFloor();

        ASSERT_GT(displayLuminance(glm::vec3(centreOf(open))), 0.3f) << "the lamp must light the floor";
        const Difference difference = compare(recorded, open);
        EXPECT_EQ(difference.differingPixels, 0)
            << "pixels of the floor darkened by its own record in the cube map; largest drop of luminance "
            << difference.largestDrop;
    }
}

TEST_F(ShadowBiasTest, MarchPointsJustInFrontOfAFloorInTheSpotMapStayLit)
{
    // The spot light on alone, at its default bias, its beam on the floor.
    manager->pointLights[0].isActive = false;
    manager->pointLights[1].isActive = false;
    ASSERT_TRUE(manager->spotLights[0].isActive);
    const RenderTarget scene("scene", FrameFormat{imageSize, imageSize, sceneSamples}, Sampling::multi,
                             {"lit", "hatched", "normals"}, Depth::texture);
    struct Case {
        const char* name;
        glm::vec3 eye;
        glm::vec3 target;
    };
    const Case cases[] = {
        // Rays skim the floor through the beam: most march points lie just
        // above it.
        {"eye low over the floor", {-9.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"eye looking down at the beam's foot", {6.0f, 8.0f, 6.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        look(c.eye, c.target, {0.0f, 1.0f, 0.0f});
        SpotLight& lamp = manager->spotLights[0];
        lamp.shadowDirty = true;
        renderShadowMaps(true);
        const Pixels recorded = glowOverFloor(scene);
        lamp.shadowDirty = true;
        renderShadowMaps(false);
        const Pixels open = glowOverFloor(scene);

        float brightest = 0.0f;
        for (const glm::vec4& pixel : open)
            brightest = std::max(brightest, displayLuminance(glm::vec3(pixel)));
        ASSERT_GT(brightest, 0.05f) << "the beam must glow";
        const Difference difference = compare(recorded, open);
        EXPECT_EQ(difference.differingPixels, 0)
            << "glow lost at march points in front of the floor; largest drop of luminance "
            << difference.largestDrop << " of a brightest " << brightest;
    }
}

}  // namespace
