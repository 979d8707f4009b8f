#pragma once
// How pencil hatching picks its tone, the same arithmetic the lit scene
// program ("basicShader_fs.txt") runs per fragment, kept here without GL so
// it can be checked on its own. The light sets the tone; the material's own
// lightness shifts it within a limited range. Layer 0 of a tonal art map is
// the lightest tone, layer toneCount - 1 the darkest; below layer 0 lies
// bare paper, beyond the darkest the strokes close up.

#include <glm/vec3.hpp>

// Share of the light's lightness a black material loses (a white one keeps
// all of it): an artist draws a dark floor darker, not black.
constexpr float materialDarkening = 0.5f;

// Luminance of a display-ready colour (Rec. 709 weights).
float displayLuminance(const glm::vec3& colour);

// How light the drawing stays, 0 (darkest) to 1 (bare paper), for the
// display luminance of the light falling on a light grey surface and the
// material's own lightness (0..1). Not-a-number counts as dark.
float drawingLightness(float lightLevel, float materialLightness);

// Where a lightness falls on the tone scale: -1 bare paper, 0 the lightest
// tone, toneCount - 1 the darkest, toneCount the darkest closed up.
float tonePosition(float lightness, int toneCount);

// The two adjacent layers a lightness falls between: all strokes of the
// lighter one show, and `darkerShare` of the strokes the darker one adds
// (patch by patch). Layer -1 is bare paper. `closing` (0..1) says how far
// the darkest tone's strokes have widened beyond it.
struct ToneBlend {
    int lighterLayer = -1;
    int darkerLayer = 0;
    float darkerShare = 0.0f;
    float closing = 0.0f;
};
ToneBlend hatchingToneBlend(float lightness, int toneCount);

// Between two pattern scales each draws at its own lighter tone, so that
// together they leave `lightness` of paper: the coarse scale at
// lightness^(1 - fineShare), the fine one at lightness^fineShare.
struct ScaleLightness {
    float coarse = 1.0f;
    float fine = 1.0f;
};
ScaleLightness scaleLightness(float lightness, float fineShare);
