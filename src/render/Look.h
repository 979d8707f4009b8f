#pragma once
// The look panel's values for a model shown on its own: how much of the
// pencil drawing and of the ink contours shows, the lines, strokes and
// paper, and the light rig's key and fills. Every value has a key, a range
// and a default (the show's own value) in one table, lookSettings, which the
// look file and the panel both read. GL-free.

#include <array>
#include <string_view>

#include <glm/vec3.hpp>

#include "lights/LightRig.h"
#include "render/HatchingTones.h"

// Where each default comes from.
namespace lookDefaults {
// Both at full: the drawing is what a look is about, and the show ends on
// both at 1 (the last blend tweens of render/ShowScript.cpp).
constexpr float hatchingBlend = 1.0f;
constexpr float contourBlend = 1.0f;
// The show's look, which the programs read from the "Drawing" block
// (render/FrameUniforms.h): contours 2 pixels wide at 360 rows.
constexpr float lineWidth = 0.0056f;
// The same value as HatchingTones.h's, which predicts the drawing's tone.
constexpr float materialDarkening = ::materialDarkening;
// The show's stroke size, which the scale multiplies.
constexpr float strokeScale = 1.0f;
// Warm white paper, under the drawing and the contours' wash.
constexpr float paperRed = 0.96f;
constexpr float paperGreen = 0.945f;
constexpr float paperBlue = 0.9f;
// The show's skylight and lanterns, as LightRigSettings states; the key's
// shaft as it says too.
constexpr LightRigSettings rig{};
} // namespace lookDefaults

struct Look {
    float hatchingBlend = lookDefaults::hatchingBlend;  // 0 lit image .. 1 pencil drawing
    float contourBlend = lookDefaults::contourBlend;    // 0 no ink contours .. 1 full
    float lineWidth = lookDefaults::lineWidth;          // contour width, share of the frame's height
    // Share of a material's own darkness the drawing keeps.
    float materialDarkening = lookDefaults::materialDarkening;
    float strokeScale = lookDefaults::strokeScale;  // pencil stroke size, times the show's
    // The paper's colour, display-ready.
    float paperRed = lookDefaults::paperRed;
    float paperGreen = lookDefaults::paperGreen;
    float paperBlue = lookDefaults::paperBlue;
    // The light rig (LightRigSettings' meaning).
    float keyAzimuthDegrees = lookDefaults::rig.keyAzimuthDegrees;
    float keyElevationDegrees = lookDefaults::rig.keyElevationDegrees;
    float keyEnergy = lookDefaults::rig.keyEnergy;
    float fillEnergy = lookDefaults::rig.fillEnergy;
    float keyShaft = lookDefaults::rig.keyShaft;
};

// One value of a look: its key in the look file, the member holding it,
// the values it may take and its default.
struct LookSetting {
    const char* key;
    float Look::*value;
    float minimum;
    float maximum;
    float defaultValue;
    const char* meaning;  // one line for the file and the panel
};

constexpr std::size_t lookSettingCount = 13;
// In the order the file and the panel list them.
extern const std::array<LookSetting, lookSettingCount> lookSettings;

// The setting with this key (case-sensitive), or none.
const LookSetting* findLookSetting(std::string_view key);

// Equal when every value is exactly equal.
bool operator==(const Look& a, const Look& b);
bool operator!=(const Look& a, const Look& b);

glm::vec3 paperTint(const Look& look);
LightRigSettings lightRigSettingsOf(const Look& look);
