#include "render/VolumetricLighting.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>

#include "camera/Camera.h"
#include "lights/LightManager.h"

namespace {

constexpr float degreesToRadians = 0.017453292f;

std::string spotMember(std::size_t index, const char* member)
{
    return "spotLights[" + std::to_string(index) + "]." + member;
}

std::string volumeMember(std::size_t index, const char* member)
{
    return "spotLightsVolume[" + std::to_string(index) + "]." + member;
}

} // namespace

VolumetricLighting::VolumetricLighting(LightManager& lightManager)
    : shader("vol_vs.txt", "vol_fs.txt"), lightFlagIndex(lightManager.registerConsumer())
{
}

void VolumetricLighting::uploadLightValues(LightManager& lightManager)
{
    for (std::size_t i = 0; i < lightManager.spotLights.size(); ++i) {
        SpotLight& light = lightManager.spotLights[i];
        const LightParameters& p = light.parameters;
        shader.setVec3(spotMember(i, "direction"), p.direction);
        shader.setFloat(spotMember(i, "cutOff"), std::cos(p.cutOff * degreesToRadians));
        shader.setFloat(spotMember(i, "outerCutOff"), std::cos(p.outerCutOff * degreesToRadians));
        shader.setVec3(spotMember(i, "energy"), p.energy);
        shader.setVec3(spotMember(i, "position"), p.position);
        shader.setFloat(spotMember(i, "constant"), p.constant);
        shader.setFloat(spotMember(i, "linear"), p.linear);
        shader.setFloat(spotMember(i, "quadratic"), p.quadratic);
        shader.setFloat(spotMember(i, "bias"), p.bias);
        shader.setInt("spotLightsDepthMaps[" + std::to_string(i) + "]", static_cast<int>(i));
        light.uploadLightMatrices(shader);
        shader.setInt(volumeMember(i, "hasVolume"), p.hasVolume ? 1 : 0);
        shader.setInt(volumeMember(i, "phi"), p.phi);
        shader.setFloat(volumeMember(i, "tau"), p.tau);
    }
}

void VolumetricLighting::prepare(LightManager& lightManager, const Camera& camera, GLuint sceneDepthTexture)
{
    shader.use();
    if (lightManager.consumerUpdateFlags[lightFlagIndex]) {
        uploadLightValues(lightManager);
        lightManager.consumerUpdateFlags[lightFlagIndex] = false;
    }

    const std::size_t spotCount = lightManager.spotLights.size();
    for (std::size_t i = 0; i < spotCount; ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, lightManager.spotLights[i].depthMap);
        shader.setInt(spotMember(i, "isActive"), lightManager.spotLights[i].isActive ? 1 : 0);
    }

    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(spotCount));
    shader.setInt("sceneDepth", static_cast<int>(spotCount));
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, sceneDepthTexture);

    shader.setMat4("inverseView", glm::inverse(camera.view));
    shader.setMat4("inverseProjection", glm::inverse(camera.projection));
    shader.setVec3("viewPos", camera.position);
}
