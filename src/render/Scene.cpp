#include "render/Scene.h"

#include <array>

#include "camera/Camera.h"
#include "content/HatchingMode.h"
#include "content/Mesh.h"
#include "gl/FullScreenQuad.h"
#include "gl/PassProfiler.h"
#include "gl/PassState.h"
#include "lights/SLParticleSystem.h"
#include "render/SceneOutputs.h"
#include "shaders/UniformBlocks.h"
#include "render/ScenePassState.h"
#include "scene/SceneObject.h"

namespace {

// Blur directions of the two separable passes, in texels.
const glm::vec2 verticalBlur{0.0f, 1.0f};
const glm::vec2 horizontalBlur{1.0f, 0.0f};

// The window's size divided by divisor (rounded up), same samples.
FrameFormat reduced(const FrameFormat& window, int divisor)
{
    return {(window.width + divisor - 1) / divisor, (window.height + divisor - 1) / divisor, window.samples};
}

// The window framebuffer.
constexpr GLuint windowFramebuffer = 0;

// The window at its configured size, whatever its framebuffer's actual size.
PassTarget windowTarget(const FrameFormat& window)
{
    return {windowFramebuffer, window.width, window.height, 1};
}

// The scene pass's first half: on cleared colours, the opaque meshes
// written as they are, front faces only. After the depth pre-pass each
// sample is written by the surface whose depth it kept; without it, from a
// cleared depth, nearest wins.
PassState sceneWrittenHalf(const PassTarget& target, const std::array<GLfloat, 4>& background,
                           bool afterPrepass)
{
    PassState pass;
    pass.target = target;
    pass.color = TargetStart::clear;
    pass.clearColor = background;
    pass.culling = Culling::backFaces;
    if (afterPrepass) {
        DepthPrepass::testEqualDepth(pass);
    } else {
        pass.depth = TargetStart::clear;
        pass.depthTest = GL_LESS;
        pass.depthWrite = true;
    }
    return pass;
}

// Its second half: over the first, on the same depth, what is blended by
// alpha (see MeshBlending), nearest wins.
PassState sceneBlendedHalf(const PassTarget& target)
{
    PassState pass;
    pass.target = target;
    pass.depthTest = GL_LESS;
    pass.depthWrite = true;
    pass.blending = alphaOver;
    pass.culling = Culling::backFaces;
    return pass;
}

// For a full-screen pass that writes every pixel: the old content is
// discarded rather than cleared (a clear would write every pixel twice; a
// tiled GPU skips loading what is invalidated). No depth, no blending.
PassState overwritingPass(const RenderTarget& target)
{
    PassState pass;
    pass.target = target.passTarget();
    pass.color = TargetStart::discard;
    return pass;
}

// The combine pass writes every pixel of the window; its depth is cleared
// for the brightness overlay, which tests against it.
PassState combineIntoWindow(const FrameFormat& window, const std::array<GLfloat, 4>& background)
{
    PassState pass;
    pass.target = windowTarget(window);
    pass.color = TargetStart::clear;
    pass.clearColor = background;
    pass.depth = TargetStart::clear;
    return pass;
}

// A pass's inputs on units first, first + 1, ... in one call; the programs
// name the same units in their samplers' bindings ("texture_units.txt").
void bindTextures(int first, std::initializer_list<GLuint> textures)
{
    glBindTextures(static_cast<GLuint>(first), static_cast<GLsizei>(textures.size()), textures.begin());
}

} // namespace

Scene::Scene(Camera* sceneCamera, const FrameFormat& window)
    : camera(sceneCamera),
      lightManager(std::make_shared<LightManager>()),
      scenePass{std::make_shared<MainShader>(),
                RenderTarget("scene", window, Sampling::multi, {"lit", "hatched", "normals"},
                             Depth::textureWithStencil)},
      sceneOutputTargets(scenePass.target),
      depthPrepass(scenePass.target),
      volumetricPass{std::make_unique<VolumetricLighting>(),
                     RenderTarget("volumetric", reduced(window, volumetricDivisor), Sampling::single, {"light"},
                                  Depth::none)},
      blurPass{Shader("base_vs.txt", "simple_blur_fs.txt"),
               RenderTarget("vertical blur", reduced(window, volumetricDivisor), Sampling::single, {"light"},
                            Depth::none),
               RenderTarget("horizontal blur", reduced(window, volumetricDivisor), Sampling::single, {"light"},
                            Depth::none)},
      contourPass{Shader("base_vs.txt", "contouring_fs.txt"),
                  RenderTarget("contour", window, Sampling::single, {"ink"}, Depth::none)},
      combinePass{Shader("base_vs.txt", "2tex_combine_fs.txt"), window}
{
    if (MainShader::countsShading())
        shadingCounter = std::make_unique<ShadingCounter>();
}

void Scene::addEvent(float delay, std::function<void()> action)
{
    timeline.addEvent(delay, std::move(action));
}

void Scene::renderFrame(float frameTime, float brightness)
{
    // Each pass sets its own state at its start; within the frame only what
    // differs from the pass before is set.
    const PassStateRun run;
    // Shadow maps of the lights the last step changed, before this step
    // moves them again: a light changed now gets its map next frame.
    renderShadowPass();
    // Not a pass: timeline, tweens and lights advance on the CPU.
    stepAnimation(frameTime);
    // The dust drifts with the frame time, whether or not a step ran.
    updateDust(frameTime);
    // Every program takes the camera and the lights as the step left them.
    prepareFrameUniforms();

    // Lit colour, hatched colour, normals and depth of everything visible.
    renderScenePass(hatchingModeFor(shownHatchingBlend()));
    // Dust into the same target, so the scene's depth hides it.
    renderParticlePass();

    // The light shafts cost three full-screen passes: only while one shows.
    if (anyLightShaftShows()) {
        renderVolumetricPass();
        renderBlurPasses();
    }
    // Contours only while the script shows them.
    if (shownContourBlend() > 0.0f)
        renderContourPass();
    // Always: resolve and mix the layers into the window.
    renderCombinePass();
    // Only while the viewer has raised the brightness.
    if (brightness >= overlayThreshold)
        renderBrightnessPass(brightness);
}

namespace {

// Planes no sphere lies outside of: every mesh is drawn.
FrustumPlanes planesAroundEverything()
{
    FrustumPlanes planes{};
    for (FrustumPlane& plane : planes) {
        plane.normal = glm::vec3(0.0f);
        plane.d = 1.0f;
    }
    return planes;
}

} // namespace

void Scene::warmPrograms(const std::vector<ScenePassState>& states,
                         const std::function<void(std::size_t done, std::size_t total)>& stateWarmed)
{
    // The shadow maps of the lights as they are, whole: what the first
    // frame would draw anyway.
    for (SpotLight& light : lightManager->spotLights)
        light.shadowDirty = true;
    for (PointLight& light : lightManager->pointLights)
        light.shadowDirty = true;
    renderShadowPass();

    // Every other draw touches one pixel, which the next frame draws over.
    const PassStateRun onePixel(PassArea::firstPixel);

    const FrustumPlanes everything = planesAroundEverything();
    MainShader& program = *scenePass.program;
    program.prepareFrame(*lightManager);
    frameUniforms.update(*camera, *lightManager, drawing);
    program.warmingUp = true;
    if (shadingCounter)
        shadingCounter->startPass();
    for (std::size_t i = 0; i < states.size(); ++i) {
        program.setLitLights(states[i].lit);
        // Each variant is warmed in the state it draws with: in pencil on
        // the pre-pass's depth.
        if (usesDepthPrepass(states[i].hatchingMode))
            drawDepthPrepass(everything);
        drawSceneHalves(everything, states[i].hatchingMode, states[i].outputs);
        if (stateWarmed)
            stateWarmed(i + 1, states.size());
    }
    program.warmingUp = false;
    program.prepareFrame(*lightManager);

    const glm::mat4 viewProjection = camera->projection * camera->view;
    for (SpotLight& light : lightManager->spotLights) {
        light.particles->warmUpdateProgram();
        light.particles->render(viewProjection, scenePass.target.passTarget());
    }

    renderVolumetricPass();
    renderBlurPasses();
    renderContourPass();
    renderCombinePass();
    renderBrightnessPass(1.0f);
}

void Scene::advanceWithoutDrawing(float frameTime)
{
    stepAnimation(frameTime);
    updateDust(frameTime);
    // Every system alternates its buffers each frame, drawn or not.
    for (SpotLight& light : lightManager->spotLights)
        light.particles->swapBuffers();
}

void Scene::stepAnimation(float frameTime)
{
    const PassScope timing(passNames::update, PassClock::cpu);
    updateAccumulator += frameTime;
    if (!(updateAccumulator < updateInterval)) {
        animate(updateAccumulator);
        updateAccumulator = 0.0f;
    }
}

void Scene::animate(float timeStep)
{
    timeline.runTimeline(timeStep);
    tweens.advanceTweens(timeStep);
    for (SpotLight& light : lightManager->spotLights)
        light.update(timeStep);
    for (PointLight& light : lightManager->pointLights)
        light.update(timeStep);
}

bool Scene::anyLightShaftShows() const
{
    for (const SpotLight& light : lightManager->spotLights)
        if (light.isActive && light.parameters.hasVolume)
            return true;
    return false;
}

void Scene::renderShadowPass()
{
    lightManager->renderShadowMaps(objects);
}

void Scene::prepareFrameUniforms()
{
    scenePass.program->prepareFrame(*lightManager);
    frameUniforms.update(*camera, *lightManager, drawing);
}

void Scene::updateDust(float frameTime)
{
    const PassScope timing(passNames::dust);
    for (SpotLight& light : lightManager->spotLights)
        light.particles->update(frameTime);
}

void Scene::renderScenePass(int hatchingMode)
{
    if (usesDepthPrepass(hatchingMode)) {
        const PassScope timing(passNames::prepass);
        drawDepthPrepass(camera->frustum.planes);
    }
    const PassScope timing(passNames::scene);
    if (shadingCounter)
        shadingCounter->startPass();
    drawSceneHalves(camera->frustum.planes, hatchingMode, shownOutputs());
}

bool Scene::usesDepthPrepass(int hatchingMode)
{
    return hatchingMode != litOnlyHatching;
}

void Scene::drawDepthPrepass(const FrustumPlanes& planes)
{
    depthPrepass.draw(objects, planes);
}

SceneOutputs Scene::shownOutputs() const
{
    return sceneOutputsShown(shownHatchingBlend(), shownContourBlend());
}

void Scene::drawSceneHalves(const FrustumPlanes& planes, int hatchingMode, const SceneOutputs& outputs)
{
    const glm::mat4 identity(1.0f);
    MainShader& program = *scenePass.program;
    const PassTarget target = sceneOutputTargets.writing(outputs);
    applyPassState(sceneWrittenHalf(target, background, usesDepthPrepass(hatchingMode)));
    for (auto& [name, object] : objects)
        object->draw(textureUnit::diffuseMapUnit, program, planes, identity, hatchingMode, MeshBlending::written);
    applyPassState(sceneBlendedHalf(target));
    for (auto& [name, object] : objects)
        object->draw(textureUnit::diffuseMapUnit, program, planes, identity, hatchingMode, MeshBlending::blended);
}

void Scene::renderParticlePass()
{
    const PassScope timing(passNames::particles);
    const glm::mat4 viewProjection = camera->projection * camera->view;
    // Each system applies the dust's state on the scene target, writing
    // what the scene pass wrote.
    const PassTarget target = sceneOutputTargets.writing(shownOutputs());
    for (SpotLight& light : lightManager->spotLights)
        if (light.isActive && light.particlesEnabled)
            light.particles->render(viewProjection, target);
    // Every system alternates its buffers each frame, drawn or not.
    for (SpotLight& light : lightManager->spotLights)
        light.particles->swapBuffers();
}

void Scene::renderVolumetricPass()
{
    const PassScope timing(passNames::volumetric);
    volumetricPass.lighting->prepare(*lightManager, scenePass.target.depthTexture);
    volumetricPass.lighting->shader.set(volumetricPass.lighting->resolutionDivisor, volumetricDivisor);
    applyPassState(overwritingPass(volumetricPass.target));
    fullScreenQuad.draw();
}

void Scene::renderBlurPasses()
{
    const PassScope timing(passNames::blur);
    Shader& program = blurPass.program;
    program.use();
    bindTextures(textureUnit::blurInputUnit, {volumetricPass.target.colorTextures[0]});
    program.set(blurPass.direction, verticalBlur);
    applyPassState(overwritingPass(blurPass.vertical));
    fullScreenQuad.draw();

    bindTextures(textureUnit::blurInputUnit, {blurPass.vertical.colorTextures[0]});
    program.set(blurPass.direction, horizontalBlur);
    applyPassState(overwritingPass(blurPass.horizontal));
    fullScreenQuad.draw();
}

void Scene::renderContourPass()
{
    const PassScope timing(passNames::contour);
    Shader& program = contourPass.program;
    const RenderTarget& scene = scenePass.target;
    program.use();
    bindTextures(textureUnit::contourDepthUnit, {scene.depthTexture, scene.colorTextures[sceneAttachment::normals]});
    program.set(contourPass.nearZ, camera->nearZ);
    program.set(contourPass.farZ, camera->farZ);
    program.set(contourPass.samples, scene.samples);
    applyPassState(overwritingPass(contourPass.target));
    fullScreenQuad.draw();
}

void Scene::renderCombinePass()
{
    const PassScope timing(passNames::combine);
    Shader& program = combinePass.program;
    const RenderTarget& scene = scenePass.target;
    program.use();
    bindTextures(textureUnit::combineLitUnit,
                 {scene.colorTextures[sceneAttachment::lit], scene.colorTextures[sceneAttachment::hatched],
                  blurPass.horizontal.colorTextures[0], contourPass.target.colorTextures[0], scene.depthTexture});
    // Without a lit spot the shafts were not drawn this frame: what their
    // target holds is an old frame's.
    program.set(combinePass.volumetricDivisor, anyLightShaftShows() ? volumetricDivisor : 0);
    program.set(combinePass.hatchingBlend, shownHatchingBlend());
    program.set(combinePass.contourBlend, shownContourBlend());
    program.set(combinePass.samples, scene.samples);
    applyPassState(combineIntoWindow(combinePass.window, background));
    fullScreenQuad.draw();
}

void Scene::renderBrightnessPass(float brightness)
{
    const PassScope timing(passNames::brightness);
    applyPassState(BrightnessOverlay::passState(windowTarget(combinePass.window)));
    brightnessPass.overlay.draw(brightness, fullScreenQuad);
}

std::vector<Shader*> Scene::programs()
{
    std::vector<Shader*> all = {scenePass.program.get(), &depthPrepass.program, &volumetricPass.lighting->shader, &blurPass.program,
                                &contourPass.program, &combinePass.program, &brightnessPass.overlay.shader};
    const std::vector<Shader*> lights = lightManager->programs();
    all.insert(all.end(), lights.begin(), lights.end());
    return all;
}
