/*
 * Works out which hatching layers stand for a lightness, and in what mix. tonePosition places the
 * lightness on a scale of layers and hatchingToneBlend splits that place into two neighbours; the
 * other functions prepare colours and lightnesses or share one lightness between two scales.
 */
#include "render/HatchingTones.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the scales' powers defined when no light arrives (0^0).
constexpr float minimumPaperShare = 1e-3f;

// Rec. 709 luminance weights (the display's primaries).
constexpr float lumaRed = 0.2126f;
constexpr float lumaGreen = 0.7152f;
constexpr float lumaBlue = 0.0722f;

float clampUnit(float value)
{
    // Written so that not-a-number lands on 0 instead of passing through.
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, 1.0f);
}

} // namespace

float displayLuminance(const glm::vec3& colour)
{
    return lumaRed * colour.r + lumaGreen * colour.g + lumaBlue * colour.b;
}

glm::vec3 drawnAlbedo(const glm::vec3& linearAlbedo, float darkening)
{
    const float share = clampUnit(darkening);
    return glm::vec3(referenceAlbedo) * (1.0f - share) + linearAlbedo * share;
}

float drawingLightness(float seenLightness)
{
    return clampUnit((seenLightness - drawnBlack) / (drawnWhite - drawnBlack));
}

// With 4 tones, lightness 1 gives -1 (bare paper), 0.5 gives 1.5 and 0 gives 4, one step past the
// darkest layer.
float tonePosition(float lightness, int toneCount)
{
    return (1.0f - clampUnit(lightness)) * static_cast<float>(toneCount + 1) - 1.0f;
}

ToneBlend hatchingToneBlend(float lightness, int toneCount)
{
    ToneBlend blend;
    if (toneCount < 1)
        return blend;
    const int darkest = toneCount - 1;
    const float position = tonePosition(lightness, toneCount);
    // Only the step past the darkest layer counts here: position 3.5 of 4 tones closes by 0.5,
    // while both layers stay at 3.
    blend.closing = std::clamp(position - static_cast<float>(darkest), 0.0f, 1.0f);
    const float onScale = std::clamp(position, -1.0f, static_cast<float>(darkest));
    blend.lighterLayer = static_cast<int>(std::floor(onScale));
    blend.darkerShare = onScale - static_cast<float>(blend.lighterLayer);
    blend.darkerLayer = std::min(blend.lighterLayer + 1, darkest);
    return blend;
}

ScaleLightness scaleLightness(float lightness, float fineShare)
{
    const float paper = std::max(clampUnit(lightness), minimumPaperShare);
    const float share = clampUnit(fineShare);
    // The exponents add up to 1, so the two results multiply back to the paper share: 0.25 shared
    // evenly gives 0.5 and 0.5.
    return {std::pow(paper, 1.0f - share), std::pow(paper, share)};
}
