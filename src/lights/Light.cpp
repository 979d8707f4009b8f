/*
 * Gives every light kind its shared part: snapshot and restore of the animated values, the queue
 * of transitions and the state of a shadow pass. Fades queue through the virtual queueTransition,
 * so a kind that overrides it handles them too. A restored light is marked dirty, because its
 * depth map was drawn from the values just replaced.
 */
#include "lights/Light.h"

#include "lights/LightEffects.h"

Light::Light(const LightParameters& parameters)
    : parameters(parameters)
{
}

LightState Light::state() const
{
    return {initialParameters, parameters, isActive, transitions};
}

void Light::restoreState(const LightState& state)
{
    initialParameters = state.initialParameters;
    parameters = state.parameters;
    isActive = state.isActive;
    transitions = state.transitions;
    shadowDirty = true;
}

void Light::queueTransition(const LightParameters& target, float duration, float delay)
{
    appendTransition(target, duration, delay);
}

LightTransition& Light::appendTransition(const LightParameters& target, float duration,
                                         float delay)
{
    return transitions.append(parameters, target, duration, delay);
}

void Light::fadeIn(float duration)
{
    // The level to rise to is read at this call, not when the queued fade starts.
    for (const QueuedChange& change : fadeInChanges(parameters.energy, duration))
        queueTransition(change.target, change.duration, change.delay);
}

void Light::fadeOut(float duration)
{
    for (const QueuedChange& change : fadeOutChanges(parameters.energy, duration))
        queueTransition(change.target, change.duration, change.delay);
}

PassState Light::shadowMapPass(GLuint framebuffer, int size)
{
    PassState pass;
    // Zero colour buffers, as the map holds depth alone.
    pass.target = {framebuffer, size, size, 0};
    pass.depth = TargetStart::clear;
    pass.depthTest = GL_LESS;
    pass.depthWrite = true;
    // The map keeps the surfaces that face the light; the shadow biases are
    // tuned for those.
    pass.culling = Culling::backFaces;
    return pass;
}
