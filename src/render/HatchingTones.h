#pragma once
// How pencil hatching picks its tone, the same arithmetic the lit scene
// program ("basicShader_fs.txt") runs per fragment, kept here without GL so
// it can be checked on its own. The tone is the lightness of the colour the
// eye sees, light times material (the material's fine grain left out), so
// a dark material is drawn dark and within one material the light decides.
// Layer 0 of a tonal art map is
// the lightest tone, layer toneCount - 1 the darkest; below layer 0 lies
// bare paper, beyond the darkest the strokes close up.

#include <glm/vec3.hpp>

// Share of a material's own darkness the drawing keeps: at 1 (the show's)
// it sees the material as the lit image does; towards 0 every material
// turns into `referenceAlbedo`, a light grey, and only the light is drawn.
constexpr float materialDarkening = 1.0f;
constexpr float referenceAlbedo = 0.7f;  // linear
// The seen lightness (display luminance) drawn as bare paper and as the
// darkest tone closed up (the same values as DRAWN_WHITE and DRAWN_BLACK in
// "basicShader_fs.txt"). White lies above what a white wall in full light
// reaches after the filmic curve, so a white object's side turned from the
// key is still hatched; black lies a little above the darkest shadows, so
// dark timber closes up.
constexpr float drawnWhite = 0.55f;
constexpr float drawnBlack = 0.12f;

// Luminance of a display-ready colour (Rec. 709 weights).
float displayLuminance(const glm::vec3& colour);

// The linear albedo the drawing sees a material as, keeping `darkening`
// (0..1) of its own darkness.
glm::vec3 drawnAlbedo(const glm::vec3& linearAlbedo, float darkening);

// How light the drawing stays, 0 (darkest) to 1 (bare paper), for the
// display luminance of the colour the eye sees (the drawn albedo under the
// light, tone mapped like the lit image). Not-a-number counts as dark.
float drawingLightness(float seenLightness);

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
