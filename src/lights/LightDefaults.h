#pragma once
// The defaults of each light kind. A zero in an attenuation term, the bias or
// a cone angle stands for the kind's default; the test is an exact
// comparison with 0. GL-free.

#include "lights/LightParameters.h"

// Construction fills in the bias as well; replacing a light's parameters
// later keeps a zero bias as zero.
enum class BiasDefault { Apply, Keep };

void applyPointLightDefaults(LightParameters& parameters, BiasDefault bias);
// Also fills in the cone angles.
void applySpotLightDefaults(LightParameters& parameters, BiasDefault bias);
