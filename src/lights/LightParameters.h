#pragma once
// The values that describe a light: pose, colour, cone, attenuation, shadow
// bias and the volume settings of a spot light. A plain record copied freely
// (construction, transition targets, timeline events). GL-free.

#include <cstdint>

#include <glm/vec3.hpp>

struct LightParameters {
    LightParameters() = default;
    LightParameters(const glm::vec3& position, const glm::vec3& energy)
        : position(position), energy(energy)
    {
    }

    // World-space axis of a spot light, used as given (not normalised).
    glm::vec3 direction{0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    // Colour times intensity; all zero makes the light inactive.
    glm::vec3 energy{0.0f, 0.0f, 0.0f};
    // Cone half-angles in degrees (spot lights).
    float cutOff = 0.0f;
    float outerCutOff = 0.0f;
    // Attenuation terms.
    float constant = 0.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
    // Depth bias of the shadow comparison.
    float bias = 0.0f;
    // Depth range of the shadow map, world units from the light; 0 takes the
    // kind's own (spot lights 0.01 to 100, point lights 1 to 100: the
    // show's hall). A light fitted to a model of any size sets its own, so
    // that the map's precision follows the model. The point lights of one
    // scene share the largest far plane of theirs.
    float shadowNear = 0.0f;
    float shadowFar = 0.0f;
    // Volume settings of a spot light's light shaft.
    bool hasVolume = false;
    float tau = 0.01f;
    std::int32_t phi = 100000;
    // World units per unit of the shaft's and the dust's own lengths (the
    // air's reach per unit, the march's steps, the dust's depth in the beam,
    // its speed and size): the hall's are 1. A light fitted to a model of
    // any size sets the model's, so its shaft and dust look alike at any
    // size.
    float volumeScale = 1.0f;
    // In a spot light's transition target: the transition also moves
    // position and direction.
    bool moves = false;
};
