#include "render/HatchingTones.h"

#include <algorithm>
#include <cmath>

namespace {

// Light levels rarely reach full white after tone mapping; this gain lets
// well-lit surfaces reach bare paper. Same value as HATCH_LIGHTNESS_GAIN in
// "basicShader_fs.txt".
constexpr float hatchLightnessGain = 1.45f;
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

float drawingLightness(float lightLevel, float materialLightness)
{
    const float shift = (1.0f - materialDarkening) + materialDarkening * clampUnit(materialLightness);
    return clampUnit(lightLevel * hatchLightnessGain * shift);
}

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
    return {std::pow(paper, 1.0f - share), std::pow(paper, share)};
}
