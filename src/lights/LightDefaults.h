#pragma once
// The defaults of each light kind. A zero in an attenuation term, the bias or
// a cone angle stands for the kind's default; the test is an exact
// comparison with 0. GL-free.

#include <cstdint>

#include "lights/LightParameters.h"

// The air of the show's hall and the power its skylight scatters in it: the
// shaft of a light fitted to a model is the skylight's, at the model's scale.
constexpr float skylightTau = 0.01f;
constexpr std::int32_t skylightPhi = 20000;

// Construction fills in the bias as well; replacing a light's parameters
// later keeps a zero bias as zero.
enum class BiasDefault { Apply, Keep };

void applyPointLightDefaults(LightParameters& parameters, BiasDefault bias);
// Also fills in the cone angles.
void applySpotLightDefaults(LightParameters& parameters, BiasDefault bias);

// The light's volume scale, or the hall's (1) where it is not a finite
// number above zero.
float volumeScaleOf(const LightParameters& parameters);
