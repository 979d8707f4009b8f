#pragma once
// Which layers of a tonal art map pencil hatching draws for a lit colour, and
// how much of each: the same arithmetic the lit scene program
// ("basicShader_fs.txt") runs per fragment, kept here without GL so it can be
// checked on its own. Layer 0 is the lightest tone (nearly bare paper), layer
// toneCount - 1 the darkest (densest cross-hatching).

#include <glm/vec3.hpp>

// Two adjacent tones and their shares; the shares always sum to one.
struct ToneBlend {
    int lighterLayer = 0;
    int darkerLayer = 0;
    float lighterWeight = 1.0f;
    float darkerWeight = 0.0f;
};

// Luminance of a display-ready colour (Rec. 709 weights).
float displayLuminance(const glm::vec3& colour);

// How light the paper should stay for a lit luminance: 0 = darkest tone,
// 1 = lightest tone. Not-a-number counts as dark.
float hatchingLightness(float litLuminance);

// The two layers a lightness falls between. Fewer than two tones give layer 0
// alone.
ToneBlend hatchingToneBlend(float lightness, int toneCount);
