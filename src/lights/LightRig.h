#pragma once
// The lights of a model shown on its own: a key spot light from above and
// in front, and two dimmer point lights filling the side it leaves in
// shadow. Placed and attenuated relative to the model's bounding sphere, so
// that a 0.004-unit part and a 40 000-unit terrain are lit alike. GL-free.

#include <array>

#include "camera/FittedView.h"
#include "lights/LightParameters.h"

// Straight up or down the key's shadow view has no heading.
constexpr float steepestKeyElevation = 85.0f;
// At the skylight's full power the shaft washes the sheet and the model in
// it to white: no stronger.
constexpr float strongestKeyShaft = 1.0f;

// What the look panel sets of the rig. Angles as the fitted view's
// directionAt(); the defaults are the show's lights.
struct LightRigSettings {
    // 0 is the model's front (+z). The orbit starts at 45 degrees, so the
    // key falls from the upper left of the first view, where an illustrator
    // puts the light.
    float keyAzimuthDegrees = 0.0f;
    // The show's skylight falls this steeply: its direction
    // (-0.54, -0.83, -0.09) in render/SceneAssembly.cpp.
    float keyElevationDegrees = 56.6f;
    // The skylight's energy (white, 1).
    float keyEnergy = 1.0f;
    // The lanterns' energy (1, 0.9, 0.9) as dimmed for the show's finale
    // (pointFinaleEnergy, 0.5, in render/ShowScript.cpp); the scalar scales
    // their warm tint.
    float fillEnergy = 0.5f;
    // The key's light shaft (and the dust in it) as a share of the show's
    // skylight's power; 0 leaves the air clear (no shaft pass, no dust).
    // The skylight shines into a dark hall; over paper its glow adds to a
    // light ground and lays a bright band across the whole sheet, so by
    // default the air is clear (see render/Look.h).
    float keyShaft = 0.0f;
};

struct LightRig {
    // A spot light: inner cone over the whole sphere, soft edge outside it;
    // the show's skylight shaft and dust in its cone when keyShaft is above 0.
    LightParameters key;
    // Point lights, low on either side of the key's far side.
    std::array<LightParameters, 2> fills;
};

// The rig around a sphere (framableSphere() stands in for one that cannot
// be framed). Non-finite settings take the defaults; elevation is kept
// within +-steepestKeyElevation, energies at 0 or more, the shaft within
// 0..strongestKeyShaft. Each light's shadow
// map spans the model (its depth range and bias in proportion to the
// radius), and the key's shaft and dust take the model's scale, so shadows
// and shafts look alike at any size.
LightRig lightRigFor(const ModelSphere& sphere, const LightRigSettings& settings = {});
