#include "lights/Light.h"

#include "lights/LightEffects.h"

Light::Light(const LightParameters& parameters, LightManager& manager)
    : parameters(parameters), manager(&manager)
{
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
    for (const QueuedChange& change : fadeInChanges(parameters.energy, duration))
        queueTransition(change.target, change.duration, change.delay);
}

void Light::fadeOut(float duration)
{
    for (const QueuedChange& change : fadeOutChanges(parameters.energy, duration))
        queueTransition(change.target, change.duration, change.delay);
}
