#pragma once
// The "Lights" uniform block as the light manager's lights make it: every
// light in the manager's order, cones as cosines, the spot lights' shadow
// matrices and the point lights' distance range.

#include "shaders/UniformBlocks.h"

class LightManager;

// Lights beyond the counts the programs are built for are left out, as the
// programs have no room for them.
LightsBlock lightsBlockOf(const LightManager& manager);
