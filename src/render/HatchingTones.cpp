#include "render/HatchingTones.h"

#include <algorithm>
#include <cmath>

namespace {

// Lit colours rarely reach full white after tone mapping; this gain lets
// well-lit surfaces reach the lightest tone. Same value as
// HATCH_LIGHTNESS_GAIN in "basicShader_fs.txt".
constexpr float hatchLightnessGain = 1.25f;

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

float hatchingLightness(float litLuminance)
{
    return clampUnit(litLuminance * hatchLightnessGain);
}

ToneBlend hatchingToneBlend(float lightness, int toneCount)
{
    ToneBlend blend;
    if (toneCount < 2)
        return blend;

    const int darkest = toneCount - 1;
    // Position on the tone scale: 0 at the lightest layer, darkest at the
    // darkest one.
    const float position = (1.0f - clampUnit(lightness)) * static_cast<float>(darkest);
    blend.lighterLayer = std::min(static_cast<int>(std::floor(position)), darkest);
    blend.darkerLayer = std::min(blend.lighterLayer + 1, darkest);
    blend.darkerWeight = position - static_cast<float>(blend.lighterLayer);
    blend.lighterWeight = 1.0f - blend.darkerWeight;
    return blend;
}
