/*
 * Keeps a spot light's shadow matrices, dirty flag, active flag and dust in step with its
 * parameters. Changes arrive at once through setParameters, or over time through queueTransition
 * and update, which takes one step from the queue. Among those steps, just the moving ones rebuild
 * the matrices and mark the map dirty, while each step is pushed into the dust. A shadow pass uses
 * the matrices as last built.
 */
#include "lights/SpotLight.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "gl/Gl.h"
#include "lights/LightDefaults.h"
#include "lights/LightEffects.h"
#include "lights/ParameterSteps.h"
#include "lights/SLParticleSystem.h"
#include "shaders/Shader.h"

namespace {

constexpr float degreesToRadians = 0.017453292f;
// The shadow projection and the culling frustum span the full outer cone.
constexpr float shadowAspect = 1.0f;
constexpr float shadowNearPlane = 0.01f;
constexpr float shadowFarPlane = 100.0f;

float shadowNear(const LightParameters& light)
{
    return light.shadowNear > 0.0f ? light.shadowNear : shadowNearPlane;
}

// A far plane that is not beyond the near one falls back to 100: with near 0.5, a far of 0.2 gives
// 100 and a far of 30 stays 30.
float shadowFar(const LightParameters& light)
{
    return light.shadowFar > shadowNear(light) ? light.shadowFar : shadowFarPlane;
}
const glm::vec3 worldUp{0.0f, 1.0f, 0.0f};
// Lookups outside the map compare against the far depth: unshadowed.
const float outsideMapDepth[4] = {1.0f, 1.0f, 1.0f, 1.0f};

TextureName createShadowMap()
{
    TextureName texture = generateTexture();
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, spotShadowMapSize, spotShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, outsideMapDepth);
    // Read through a shadow sampler: the lookup returns the comparison.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // A lookup passes when the tested depth is at most the stored one: against a stored 0.6, 0.4
    // is lit and 0.7 is in shadow.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace

SpotLight::SpotLight(const LightParameters& given, const DustPrograms& dust, int listIndex)
    : Light(given)
{
    index = listIndex;
    depthMap = createShadowMap();
    // Defaults come first because the matrices and the dust are built from the completed
    // parameters, and initialParameters records them in that form.
    applySpotLightDefaults(parameters, BiasDefault::Apply);
    initialParameters = parameters;
    updateMatrices();

    particles = std::make_unique<SLParticleSystem>();
    particles->initialise(parameters.position, dust.update, dust.render, parameters.direction,
                          parameters.cutOff, parameters.outerCutOff, parameters.energy.x,
                          volumeScaleOf(parameters));

    fitFrustum(given);
}

void SpotLight::fitFrustum(const LightParameters& given)
{
    // Built from the parameters as given, before the defaults: a zero outer
    // cone gives a degenerate frustum that culls nothing.
    frustum.setInternals(2.0f * given.outerCutOff, shadowAspect, shadowNear(given), shadowFar(given));
    frustum.setFromCamera(given.position, given.position + given.direction, worldUp);
}

void SpotLight::updateMatrices()
{
    // outerCutOff is measured from the axis, so it is doubled to span the cone: 20 degrees gives
    // 40, about 0.698 radians.
    const float fieldOfView = parameters.outerCutOff * 2.0f * degreesToRadians;
    projectionMatrix = glm::perspective(fieldOfView, shadowAspect, shadowNear(parameters), shadowFar(parameters));
    viewMatrix = glm::lookAt(parameters.position, parameters.position + parameters.direction,
                             worldUp);
    lightSpaceMatrix = projectionMatrix * viewMatrix;
}

void SpotLight::setParameters(const LightParameters& newParameters)
{
    parameters = newParameters;
    applySpotLightDefaults(parameters, BiasDefault::Keep);
    updateMatrices();
    // The casters culled for the map are those in the light's new cone.
    fitFrustum(newParameters);
    shadowDirty = true;
    isActive = hasEnergy(newParameters.energy);
    // The dust follows the light to its new place.
    pushIntoParticles();
}

void SpotLight::prepareShadowPass(GLuint framebuffer, Shader& shader)
{
    // Attached before the pass starts: its start clears what is attached.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthMap, 0);
    applyPassState(shadowMapPass(framebuffer, spotShadowMapSize));
    shader.set(shadowUniform::lightSpaceMatrix, lightSpaceMatrix);
}

// A target that does not move may carry any pose: the queued copy takes over the start's, so the
// two do not differ in position or direction.
void SpotLight::queueTransition(const LightParameters& target, float duration, float delay)
{
    LightTransition& added = appendTransition(target, duration, delay);
    if (!target.moves) {
        added.target.position = added.start.position;
        added.target.direction = added.start.direction;
    }
}

bool SpotLight::update(float time)
{
    const std::optional<TransitionStep> step = transitions.advance(time);
    if (!step)
        return false;
    // True just for a moving transition. Steps in phi, cutOff or energy leave the depth map valid,
    // as the projection uses outerCutOff, which no step alters.
    if (applySpotLightStep(parameters, *step)) {
        updateMatrices();
        shadowDirty = true;
    }
    isActive = hasEnergy(parameters.energy);
    pushIntoParticles();
    return true;
}

void SpotLight::restoreState(const LightState& state)
{
    Light::restoreState(state);
    // Follows the base call so that the matrices are built from the restored parameters.
    updateMatrices();
}

// Hands over the values that the next dust update and draw will send. Angles become cosines here,
// the x component of the energy alone serves as power, and spawnCos is left as it was.
void SpotLight::pushIntoParticles()
{
    particles->innerCos = std::cos(parameters.cutOff * degreesToRadians);
    particles->outerCos = std::cos(parameters.outerCutOff * degreesToRadians);
    particles->power = parameters.energy.x;
    particles->direction = parameters.direction;
    particles->position = parameters.position;
    particles->scale = volumeScaleOf(parameters);
}

// The list is built once, from the values at the time of the call, and its entries are queued in
// order; the light itself changes as update later takes the steps.
void SpotLight::flicker()
{
    for (const QueuedChange& change :
         flickerChanges(parameters.energy, parameters.cutOff, parameters.phi))
        queueTransition(change.target, change.duration, change.delay);
}
