#include "render/Scene.h"

#include "app/Globals.h"
#include "camera/Camera.h"
#include "app/PassProfiler.h"
#include "content/Mesh.h"
#include "lights/SLParticleSystem.h"
#include "render/FullScreenQuad.h"
#include "render/HatchingMode.h"
#include "render/ShowScript.h"
#include "scene/SceneObject.h"

namespace {

// Blur directions of the two separable passes, in texels.
const glm::vec2 verticalBlur{0.0f, 1.0f};
const glm::vec2 horizontalBlur{1.0f, 0.0f};

// Units of the combine pass's inputs.
constexpr int litImageUnit = 0;
constexpr int hatchedImageUnit = 1;
constexpr int volumetricUnit = 2;
constexpr int contourUnit = 3;
constexpr int sceneDepthUnit = 4;

void bindTarget(const RenderTarget& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.width, target.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void bindSampler(Shader& shader, const char* name, int unit, GLenum target, GLuint texture)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    shader.setInt(name, unit);
    glBindTexture(target, texture);
}

} // namespace

Scene::Scene(Camera* sceneCamera)
    : camera(sceneCamera)
{
    lightManager = std::make_shared<LightManager>();
    mainShader = std::make_shared<MainShader>(*lightManager);
    volumetricLighting = std::make_unique<VolumetricLighting>(*lightManager);
    registerShowScript(*this);
}

void Scene::addEvent(float delay, std::function<void()> action)
{
    timeline.addEvent(delay, std::move(action));
}

void Scene::update()
{
    // Before the lights advance: a light changed now gets its map next frame.
    lightManager->renderShadowMaps(objects);

    advanceShow(deltaTime);
    mainShader->uploadLightUniforms(*lightManager, *camera);
}

void Scene::advanceShow(float step)
{
    updateAccumulator += step;
    if (!(updateAccumulator < updateInterval)) {
        animate(updateAccumulator);
        updateAccumulator = 0.0f;
    }

    // The dust drifts with the frame time, whether or not a step ran.
    const PassScope timing(passNames::particles);
    for (SpotLight& light : lightManager->spotLights)
        light.particles->update(step);
}

void Scene::animate(float timeStep)
{
    timeline.runTimeline(timeStep);
    tweens.advanceTweens(timeStep);
    bool changed = false;
    for (SpotLight& light : lightManager->spotLights)
        changed = light.update(timeStep) || changed;
    for (PointLight& light : lightManager->pointLights)
        changed = light.update(timeStep) || changed;
    if (changed)
        lightManager->invalidateUniforms();
}

bool Scene::anySpotLightLit() const
{
    for (const SpotLight& light : lightManager->spotLights)
        if (light.isActive)
            return true;
    return false;
}

void Scene::render()
{
    hatchingMode = hatchingModeFor(shownHatchingBlend());
    // The passes draw at their targets' sizes; the combine pass draws into
    // the window's viewport as the frame loop set it.
    GLint windowViewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, windowViewport);

    // Lit colour, hatched colour, normals and depth of everything visible.
    renderScenePass();
    // Dust into the same target, so the scene's depth hides it.
    renderParticlePass();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // The light shafts cost three full-screen passes: only while a spot shines.
    if (anySpotLightLit())
        renderVolumetricPasses();
    // Contours only while the script shows them.
    if (shownContourBlend() > 0.0f)
        renderContourPass();
    // Always: resolve and mix the layers into the window.
    glViewport(windowViewport[0], windowViewport[1], windowViewport[2], windowViewport[3]);
    renderCombinePass();
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void Scene::renderScenePass()
{
    const PassScope timing(passNames::scene);
    bindTarget(sceneTarget);
    const glm::mat4 identity(1.0f);
    for (auto& [name, object] : objects)
        object->draw(lightManager->lightCount, *mainShader, camera->frustum.planes, identity);
}

void Scene::renderParticlePass()
{
    const PassScope timing(passNames::particles);
    const glm::mat4 viewProjection = camera->projection * camera->view;
    for (SpotLight& light : lightManager->spotLights)
        if (light.isActive && light.particlesEnabled)
            light.particles->render(viewProjection, glm::vec2(sceneTarget.width, sceneTarget.height));
    // Every system alternates its buffers each frame, drawn or not.
    for (SpotLight& light : lightManager->spotLights)
        light.particles->swapBuffers();
}

void Scene::renderVolumetricPasses()
{
    {
        const PassScope timing(passNames::volumetric);
        volumetricLighting->prepare(*lightManager, *camera, sceneTarget.depthTexture);
        volumetricLighting->shader.setInt("resolutionDivisor", volumetricDivisor);
        bindTarget(volumetricTarget);
        drawQuad();
    }

    const PassScope timing(passNames::blur);
    blurShader.use();
    bindSampler(blurShader, "u_texture", 0, GL_TEXTURE_2D, volumetricTarget.colorTextures[0]);
    blurShader.setVec2("dir", verticalBlur);
    bindTarget(verticalBlurTarget);
    drawQuad();

    bindSampler(blurShader, "u_texture", 0, GL_TEXTURE_2D, verticalBlurTarget.colorTextures[0]);
    blurShader.setVec2("dir", horizontalBlur);
    bindTarget(horizontalBlurTarget);
    drawQuad();
}

void Scene::renderContourPass()
{
    const PassScope timing(passNames::contour);
    contourShader.use();
    bindSampler(contourShader, "depthInformation", 0, GL_TEXTURE_2D_MULTISAMPLE, sceneTarget.depthTexture);
    bindSampler(contourShader, "normalInformation", 1, GL_TEXTURE_2D_MULTISAMPLE, sceneTarget.colorTextures[2]);
    contourShader.setFloat("nearZ", camera->nearZ);
    contourShader.setFloat("farZ", camera->farZ);
    contourShader.setInt("MSCount", msaaSamples);
    bindTarget(contourTarget);
    drawQuad();
}

void Scene::renderCombinePass()
{
    const PassScope timing(passNames::combine);
    combineShader.use();
    bindSampler(combineShader, "normalTexRender", litImageUnit, GL_TEXTURE_2D_MULTISAMPLE,
                sceneTarget.colorTextures[0]);
    bindSampler(combineShader, "tamRender", hatchedImageUnit, GL_TEXTURE_2D_MULTISAMPLE,
                sceneTarget.colorTextures[1]);
    bindSampler(combineShader, "volumetricLights", volumetricUnit, GL_TEXTURE_2D,
                horizontalBlurTarget.colorTextures[0]);
    bindSampler(combineShader, "sceneDepth", sceneDepthUnit, GL_TEXTURE_2D_MULTISAMPLE, sceneTarget.depthTexture);
    bindSampler(combineShader, "contourMask", contourUnit, GL_TEXTURE_2D_MULTISAMPLE,
                contourTarget.colorTextures[0]);
    // Without a lit spot the shafts were not drawn this frame: what their
    // target holds is an old frame's.
    combineShader.setInt("volumetricDivisor", anySpotLightLit() ? volumetricDivisor : 0);
    combineShader.setFloat("blendMainTexture", shownHatchingBlend());
    combineShader.setFloat("contourBlend", shownContourBlend());
    combineShader.setInt("MSCount", msaaSamples);
    // The frame loop cleared the window and set its viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawQuad();
}
