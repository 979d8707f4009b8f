#pragma once
// The scripted effects built from plain transitions: fading a light in or
// out and the flicker of a spot light. Each yields the transitions to queue,
// in order. GL-free.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "lights/LightParameters.h"

struct QueuedChange {
    LightParameters target;
    float duration = 0.0f; // seconds
    float delay = 0.0f;    // seconds
};

// Drop to darkness at once, then rise back to energy over duration.
std::vector<QueuedChange> fadeInChanges(const glm::vec3& energy, float duration);

// Energy, cone and volume go to zero over duration.
std::vector<QueuedChange> fadeOutChanges(const glm::vec3& energy, float duration);

// A short stutter of energy, cone and volume that returns to the values
// given (the light's values when the flicker starts).
std::vector<QueuedChange> flickerChanges(const glm::vec3& energy, float cutOff,
                                         std::int32_t phi);
