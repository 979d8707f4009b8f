/*
 * Copies the manager's lights into the block the shaders read. lightsBlockOf walks the spot
 * lights, then the point lights, turns each one's parameters into a std140 record and ends with
 * the point shadows' far plane. It reads matrices and parameters as they stand, so they must be up
 * to date before the call.
 */
#include "lights/LightsBlock.h"

#include <algorithm>
#include <cmath>

#include "lights/LightDefaults.h"
#include "lights/LightManager.h"

namespace {

constexpr float degreesToRadians = 0.017453292f;

// The lights keep degrees; the programs compare against cosines.
float coneCosine(float degrees)
{
    // The cosine falls as the angle grows: 0 degrees gives 1 and 60 gives 0.5, so the narrower
    // cone has the larger value.
    return std::cos(degrees * degreesToRadians);
}

SpotLightStd140 spotLightOf(const SpotLight& light)
{
    const LightParameters& p = light.parameters;
    SpotLightStd140 spot;
    spot.position = p.position;
    spot.cutOff = coneCosine(p.cutOff);
    spot.direction = p.direction;
    spot.outerCutOff = coneCosine(p.outerCutOff);
    spot.energy = p.energy;
    spot.constant = p.constant;
    spot.linear = p.linear;
    spot.quadratic = p.quadratic;
    spot.bias = p.bias;
    // An inactive light keeps its slot and is sent with flag 0, so slot i stays light i of the
    // list.
    spot.isActive = light.isActive ? 1 : 0;
    return spot;
}

PointLightStd140 pointLightOf(const PointLight& light)
{
    const LightParameters& p = light.parameters;
    PointLightStd140 point;
    point.position = p.position;
    point.constant = p.constant;
    point.energy = p.energy;
    point.linear = p.linear;
    point.quadratic = p.quadratic;
    point.bias = p.bias;
    point.isActive = light.isActive ? 1 : 0;
    return point;
}

} // namespace

LightsBlock lightsBlockOf(const LightManager& manager)
{
    LightsBlock block;
    // The smaller count bounds the loop, so neither the list nor the fixed array is passed at its
    // end.
    const std::size_t spots = std::min<std::size_t>(manager.spotLights.size(), spotLightCount);
    for (std::size_t i = 0; i < spots; ++i) {
        const SpotLight& light = manager.spotLights[i];
        block.spotLights[i] = spotLightOf(light);
        block.spotLightsVolume[i].hasVolume = light.parameters.hasVolume ? 1 : 0;
        block.spotLightsVolume[i].phi = light.parameters.phi;
        block.spotLightsVolume[i].tau = light.parameters.tau;
        // SpotLight scales its dust with the same function, so both use one scale.
        block.spotLightsVolume[i].scale = volumeScaleOf(light.parameters);
        block.lightSpaceMatrix[i] = light.lightSpaceMatrix;
        block.lightProjectionMatrix[i] = light.projectionMatrix;
        block.lightViewMatrix[i] = light.viewMatrix;
    }
    const std::size_t points = std::min<std::size_t>(manager.pointLights.size(), pointLightCount);
    for (std::size_t j = 0; j < points; ++j)
        block.pointLights[j] = pointLightOf(manager.pointLights[j]);
    block.far_plane = manager.pointShadowFar();
    return block;
}
