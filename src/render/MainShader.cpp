#include "render/MainShader.h"

#include <cmath>
#include <string>

#include "gl/Gl.h"
#include "camera/Camera.h"
#include "lights/LightManager.h"
#include "shaders/Placeholder.h"

namespace {

constexpr float degreesToRadians = 0.017453292f;

std::string element(const char* array, std::size_t index)
{
    return std::string(array) + "[" + std::to_string(index) + "]";
}

std::string member(const char* array, std::size_t index, const char* name)
{
    return element(array, index) + "." + name;
}

// The shaders compare against cosines; the lights keep degrees.
float coneCosine(float degrees)
{
    return std::cos(degrees * degreesToRadians);
}

} // namespace

MainShader::MainShader(LightManager& manager)
    : Shader("basicShader_vs.txt", "basicShader_fs.txt"), lightSlot(manager.registerConsumer())
{
    // The shadow maps take the units the program was built for.
    parkMaterialSamplers(static_cast<int>(spotLightCount + pointLightCount));
}

void MainShader::parkMaterialSamplers(int firstFreeUnit)
{
    // Samplers start on unit 0, where a spot shadow map (a shadow sampler)
    // lives; GL refuses a draw in which samplers of different types share a
    // unit, and a material sampler is set only by meshes that use it. Give
    // each its own unit past the shadow maps until the first mesh sets it.
    use();
    int unit = firstFreeUnit;
    for (const char* sampler : {"material.diffuse", "material.tonalArtMap", "material.specular", "material.normal",
                                "material.height"})
        setInt(sampler, unit++);
}

void MainShader::uploadLightUniforms(LightManager& manager, const Camera& camera)
{
    use();
    if (manager.consumerUpdateFlags[lightSlot]) {
        uploadAllLightValues(manager);
        setFloat("far_plane", pointShadowFarPlane);
        manager.consumerUpdateFlags[lightSlot] = false;
    }
    bindDepthMapsAndSwitches(manager);
    setMat4("viewProjection", camera.projection * camera.view);
    setVec3("viewPos", camera.position);
}

void MainShader::uploadAllLightValues(const LightManager& manager)
{
    const std::size_t spotCount = manager.spotLights.size();
    for (std::size_t i = 0; i < spotCount; ++i) {
        const LightParameters& p = manager.spotLights[i].parameters;
        setVec3(member("spotLights", i, "direction"), p.direction);
        setFloat(member("spotLights", i, "cutOff"), coneCosine(p.cutOff));
        setFloat(member("spotLights", i, "outerCutOff"), coneCosine(p.outerCutOff));
        setVec3(member("spotLights", i, "energy"), p.energy);
        setVec3(member("spotLights", i, "position"), p.position);
        setFloat(member("spotLights", i, "constant"), p.constant);
        setFloat(member("spotLights", i, "linear"), p.linear);
        setFloat(member("spotLights", i, "quadratic"), p.quadratic);
        setFloat(member("spotLights", i, "bias"), p.bias);
        setInt(element("spotLightsDepthMaps", i), static_cast<int>(i));
        setMat4(element("lightSpaceMatrix", i), manager.spotLights[i].lightSpaceMatrix);
    }
    for (std::size_t j = 0; j < manager.pointLights.size(); ++j) {
        const LightParameters& p = manager.pointLights[j].parameters;
        setVec3(member("pointLights", j, "energy"), p.energy);
        setVec3(member("pointLights", j, "position"), p.position);
        setFloat(member("pointLights", j, "constant"), p.constant);
        setFloat(member("pointLights", j, "linear"), p.linear);
        setFloat(member("pointLights", j, "quadratic"), p.quadratic);
        setFloat(member("pointLights", j, "bias"), p.bias);
        setInt(element("pointLightsDepthMaps", j), static_cast<int>(spotCount + j));
    }
}

void MainShader::bindDepthMapsAndSwitches(const LightManager& manager)
{
    const std::size_t spotCount = manager.spotLights.size();
    for (std::size_t i = 0; i < spotCount; ++i) {
        const SpotLight& light = manager.spotLights[i];
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, light.depthMap);
        setBool(member("spotLights", i, "isActive"), light.isActive);
    }
    for (std::size_t j = 0; j < manager.pointLights.size(); ++j) {
        const PointLight& light = manager.pointLights[j];
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(spotCount + j));
        glBindTexture(GL_TEXTURE_CUBE_MAP, light.depthMap);
        setBool(member("pointLights", j, "isActive"), light.isActive);
    }
}
