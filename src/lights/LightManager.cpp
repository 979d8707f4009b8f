/*
 * Creates the scene's lights and draws their shadow maps through one shared framebuffer. A light's
 * place in the list of its kind is also its index, so the lists only grow here. Drawing takes the
 * point lights with one program, then the spot lights with another, and skips those whose map is
 * still current.
 */
#include "lights/LightManager.h"

#include <algorithm>
#include <glm/mat4x4.hpp>

#include "gl/PassProfiler.h"
#include "scene/SceneObject.h"

namespace {

const glm::mat4 identity{1.0f};

} // namespace

LightManager::LightManager()
    : depthShader("depth_vs.txt", "depth_fs.txt"),
      omniDepthShader("omni_depth_vs.txt", "omni_depth_fs.txt", "omni_depth_gs.txt", false),
      particleRenderShader("partRender_vs.txt", "partRender_fs.txt", "partRender_gs.txt", false)
{
    shadowFramebuffer = generateFramebuffer();
    // The draw and read buffer choice is stored in the framebuffer object, so making it once while
    // bound serves every shadow pass.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    // Shadow passes write depth only.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    particleUpdateShader = std::make_shared<Shader>("ps_update_vs.txt", "ps_update_fs.txt",
                                                    "ps_update_gs.txt", true);
}

int LightManager::addSpotLight(const LightParameters& parameters)
{
    const DustPrograms dust{particleUpdateShader.get(), &particleRenderShader};
    // The size before the insertion is the new index: 0 for the first light. Growing the vector
    // can move the lights, so references to earlier ones do not survive this call.
    spotLights.push_back(SpotLight(parameters, dust, static_cast<int>(spotLights.size())));
    ++lightCount;
    return static_cast<int>(spotLights.size()) - 1;
}

int LightManager::addPointLight(const LightParameters& parameters)
{
    pointLights.push_back(PointLight(parameters, static_cast<int>(pointLights.size())));
    ++lightCount;
    return static_cast<int>(pointLights.size()) - 1;
}

float LightManager::pointShadowFar() const
{
    float farthest = 0.0f;
    for (const PointLight& light : pointLights)
        farthest = std::max(farthest, light.parameters.shadowFar);
    // A shadowFar of 0 never wins: with 0 and 40 in the list the result is 40. The fallback serves
    // an empty list or one of zeros.
    return farthest > 0.0f ? farthest : pointShadowFarPlane;
}

void LightManager::renderShadowMaps(const SceneObjectMap& objects)
{
    omniDepthShader.use();
    omniDepthShader.set(shadowUniform::farPlane, pointShadowFar());
    for (PointLight& light : pointLights) {
        // Only the mark decides; a caster that moved does not cause a redraw by itself.
        if (!light.shadowDirty)
            continue;
        const PassScope timing(passNames::shadow);
        // The far plane the scene's point lights share: another light may
        // have changed it since this one last moved.
        light.sharedFarPlane = pointShadowFar();
        light.prepareShadowPass(shadowFramebuffer, omniDepthShader);
        for (const auto& entry : objects)
            entry.second->drawGeometry(omniDepthShader);
        light.shadowDirty = false;
    }

    depthShader.use();
    for (SpotLight& light : spotLights) {
        if (!light.shadowDirty)
            continue;
        const PassScope timing(passNames::shadow);
        light.prepareShadowPass(shadowFramebuffer, depthShader);
        // Spot casters get the light's frustum planes; point casters get none, as a cube map looks
        // every way.
        for (const auto& entry : objects)
            entry.second->drawDepth(depthShader, light.frustum.planes, identity);
        light.shadowDirty = false;
    }

    // Resets the binding alone; viewport and depth state are left for the next pass to set.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<Shader*> LightManager::programs()
{
    return {&depthShader, &omniDepthShader, &particleRenderShader, particleUpdateShader.get()};
}
