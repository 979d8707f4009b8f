#include "lights/LightDefaults.h"

#include <cmath>

namespace {

// Point lights light a room around them: gentle falloff, and a generous
// bias because their cube maps store distances in world units / far plane.
constexpr float pointConstant = 1.0f;
constexpr float pointLinear = 0.01f;
constexpr float pointQuadratic = 0.0031f;
constexpr float pointBias = 0.2f;

// Spot lights reach across the whole room; their 2D maps store clip depth,
// hence a much smaller bias.
constexpr float spotConstant = 1.0f;
constexpr float spotLinear = 0.0005f;
constexpr float spotQuadratic = 0.00005f;
constexpr float spotCutOff = 8.0f;       // degrees, inner cone
constexpr float spotOuterCutOff = 20.0f; // degrees, outer cone
constexpr float spotBias = 0.000013f;

void defaultIfZero(float& value, float fallback)
{
    if (value == 0.0f)
        value = fallback;
}

} // namespace

void applyPointLightDefaults(LightParameters& parameters, BiasDefault bias)
{
    defaultIfZero(parameters.constant, pointConstant);
    defaultIfZero(parameters.linear, pointLinear);
    defaultIfZero(parameters.quadratic, pointQuadratic);
    if (bias == BiasDefault::Apply)
        defaultIfZero(parameters.bias, pointBias);
}

void applySpotLightDefaults(LightParameters& parameters, BiasDefault bias)
{
    defaultIfZero(parameters.constant, spotConstant);
    defaultIfZero(parameters.linear, spotLinear);
    defaultIfZero(parameters.quadratic, spotQuadratic);
    defaultIfZero(parameters.cutOff, spotCutOff);
    defaultIfZero(parameters.outerCutOff, spotOuterCutOff);
    if (bias == BiasDefault::Apply)
        defaultIfZero(parameters.bias, spotBias);
}

float volumeScaleOf(const LightParameters& parameters)
{
    const float scale = parameters.volumeScale;
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}
