#pragma once
// How one transition step changes a light's parameters. Each step adds its
// share of the whole difference between start and target, and the completing
// step assigns the target, so a transition ends exactly on its target
// whatever the step sizes. GL-free.

#include <glm/vec3.hpp>

#include "lights/LightParameters.h"
#include "lights/LightTransition.h"

// A light with any non-zero energy component (NaN counts) is active.
bool hasEnergy(const glm::vec3& energy);

// Point lights animate their energy only.
void applyPointLightStep(LightParameters& parameters, const TransitionStep& step);

// Spot lights animate phi, cutOff and energy, and in a moving transition also
// position and direction. Returns true when the pose changed.
bool applySpotLightStep(LightParameters& parameters, const TransitionStep& step);
