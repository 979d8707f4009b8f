#pragma once

#include "render/LitLights.h"
#include "render/SceneOutputs.h"

// What the scene pass's programs depend on in a frame: the lit lights, the
// hatching mode and the outputs written.
struct ScenePassState {
    LitLights lit;
    int hatchingMode = 0;
    SceneOutputs outputs;
    bool operator==(const ScenePassState& other) const
    {
        return lit == other.lit && hatchingMode == other.hatchingMode && outputs == other.outputs;
    }
};
