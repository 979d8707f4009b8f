#include "lights/LightRig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lights/LightDefaults.h"

namespace {

constexpr double radiansToDegrees = 180.0 / 3.14159265358979323846;

// Distances from the model's centre, in radii. The key stands far enough
// that its cone stays narrow (a sharper shadow map) and its light falls
// nearly parallel; the fills nearer, so they reach round the sides.
constexpr double keyDistance = 4.0;
constexpr double fillDistance = 3.0;

// The inner cone reaches this far beyond the sphere, so the whole model is
// in full light; the soft edge lies outside it.
constexpr double coneCoverage = 1.05;
constexpr double softEdgeDegrees = 5.0;

// The fills stand low, this far round from the key on either side: both
// light the side the key leaves dark, from the left and the right.
constexpr double fillTurnDegrees = 135.0;
constexpr double fillElevationDegrees = 20.0;

// The lanterns' warm tint (render/SceneAssembly.cpp).
const glm::vec3 lanternTint{1.0f, 0.9f, 0.9f};

// How far the show's lights throw their light: the skylight to the floor
// along its beam (from y 17 down to the floor at -1.5, 18.5 / 0.835), a
// lantern to the middle of the floor below the hall's centre line. The
// show's attenuation terms were tuned over these distances; scaled by
// throw / rig distance (linear) and its square (quadratic), a rig light
// falls off across the model as the show's light of its kind across the
// hall, whatever the model's size.
constexpr double showSpotThrow = 22.16;
constexpr double showLanternThrow = 12.4;

// Shadow maps span the model and no more, so their precision follows its
// size. The key's depth range runs this far either side of the centre, in
// radii (the sphere and a margin).
constexpr double keyShadowReach = 1.5;
// The key's depth bias, a share of the radius: a few texels of a map that
// spans the cone at the key's distance, seen at a slant.
constexpr double keyBiasRadii = 0.006;
// A fill's distance map keeps the show's lanterns' proportions: near
// plane, far plane and bias as the lanterns' (1, 100 and 0.2 units) to
// their throw.
constexpr double showPointNear = 1.0;
constexpr double showPointFar = 100.0;
constexpr double showPointBias = 0.2;

float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

LightRigSettings sanitised(const LightRigSettings& given)
{
    const LightRigSettings defaults;
    LightRigSettings s;
    s.keyAzimuthDegrees = finiteOr(given.keyAzimuthDegrees, defaults.keyAzimuthDegrees);
    s.keyElevationDegrees = std::clamp(finiteOr(given.keyElevationDegrees, defaults.keyElevationDegrees),
                                       -steepestKeyElevation, steepestKeyElevation);
    s.keyEnergy = std::max(0.0f, finiteOr(given.keyEnergy, defaults.keyEnergy));
    s.fillEnergy = std::max(0.0f, finiteOr(given.fillEnergy, defaults.fillEnergy));
    s.keyShaft = std::clamp(finiteOr(given.keyShaft, defaults.keyShaft), 0.0f, strongestKeyShaft);
    return s;
}

// The kind's show terms, rescaled from the show's throw to this one.
void scaleAttenuation(LightParameters& light, double showThrow, double throwHere)
{
    const double scale = showThrow / throwHere;
    light.linear = static_cast<float>(light.linear * scale);
    light.quadratic = static_cast<float>(light.quadratic * scale * scale);
}

LightParameters fillLight(const glm::dvec3& centre, double radius, double azimuthDegrees, float energy)
{
    const glm::dvec3 position = centre + fillDistance * radius * directionAt(azimuthDegrees, fillElevationDegrees);
    LightParameters fill(glm::vec3(position), lanternTint * energy);
    applyPointLightDefaults(fill, BiasDefault::Keep);
    const double throwHere = fillDistance * radius;
    scaleAttenuation(fill, showLanternThrow, throwHere);
    const double scale = throwHere / showLanternThrow;
    fill.shadowNear = static_cast<float>(showPointNear * scale);
    fill.shadowFar = static_cast<float>(showPointFar * scale);
    fill.bias = static_cast<float>(showPointBias * scale);
    return fill;
}

} // namespace

LightRig lightRigFor(const ModelSphere& sphere, const LightRigSettings& given)
{
    const ModelSphere framed = framableSphere(sphere);
    const glm::dvec3 centre(framed.centre);
    const double radius = framed.radius;
    const LightRigSettings settings = sanitised(given);

    LightRig rig;
    const glm::dvec3 toKey = directionAt(settings.keyAzimuthDegrees, settings.keyElevationDegrees);
    LightParameters& key = rig.key;
    key.position = glm::vec3(centre + keyDistance * radius * toKey);
    key.direction = glm::vec3(-toKey);
    key.energy = glm::vec3(settings.keyEnergy);
    const double coverDegrees = std::asin(coneCoverage / keyDistance) * radiansToDegrees;
    key.cutOff = static_cast<float>(coverDegrees);
    key.outerCutOff = static_cast<float>(coverDegrees + softEdgeDegrees);
    applySpotLightDefaults(key, BiasDefault::Keep);
    scaleAttenuation(key, showSpotThrow, keyDistance * radius);
    const double nearPlane = (keyDistance - keyShadowReach) * radius;
    const double farPlane = (keyDistance + keyShadowReach) * radius;
    key.shadowNear = static_cast<float>(nearPlane);
    key.shadowFar = static_cast<float>(farPlane);
    // The map stores window depth, whose slope at the centre's distance d is
    // far * near / ((far - near) d^2): the bias in those units, the same at
    // any size.
    const double centreDistance = keyDistance * radius;
    const double depthPerUnit = farPlane * nearPlane / ((farPlane - nearPlane) * centreDistance * centreDistance);
    key.bias = static_cast<float>(keyBiasRadii * radius * depthPerUnit);
    // The skylight's shaft and dust in the key's cone: the same air at the
    // scale that makes the key's throw the skylight's, at the look's share
    // of its power.
    key.hasVolume = settings.keyShaft > 0.0f;
    key.tau = skylightTau;
    key.phi = static_cast<std::int32_t>(skylightPhi * static_cast<double>(settings.keyShaft));
    key.volumeScale = static_cast<float>(keyDistance * radius / showSpotThrow);

    rig.fills[0] = fillLight(centre, radius, settings.keyAzimuthDegrees + fillTurnDegrees, settings.fillEnergy);
    rig.fills[1] = fillLight(centre, radius, settings.keyAzimuthDegrees - fillTurnDegrees, settings.fillEnergy);
    return rig;
}
