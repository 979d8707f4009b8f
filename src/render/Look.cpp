/*
 * Holds the table that describes the adjustable values of a look, and the small functions that
 * work on a look. Lookup by key and comparison both walk the table and reach the values through
 * its member pointers, so neither names a single field. The two conversions at the end do name
 * fields, and copy them into the forms that colour and light rig code take.
 */
#include "render/Look.h"

namespace {

// Below about a pixel of a 1080-row frame the contour pass draws its
// one-pixel minimum anyway; above, the lines swallow small parts.
constexpr float thinnestLine = 0.001f;
constexpr float thickestLine = 0.02f;
// The hatch pattern is rescaled in powers of two: two octaves either way.
constexpr float smallestStrokes = 0.25f;
constexpr float largestStrokes = 4.0f;
// Beyond four times the show's brightest light the filmic curve has turned
// most of a model white.
constexpr float brightestLight = 4.0f;

} // namespace

// Each row follows the member order of LookSetting. The array's size is fixed by lookSettingCount,
// so a new row needs that count raised; a count too high would leave rows with a null key, which
// findLookSetting must not compare.
const std::array<LookSetting, lookSettingCount> lookSettings = {{
    {"hatchingBlend", &Look::hatchingBlend, 0.0f, 1.0f, lookDefaults::hatchingBlend,
     "pencil drawing over the lit image"},
    {"contourBlend", &Look::contourBlend, 0.0f, 1.0f, lookDefaults::contourBlend, "ink contour strength"},
    {"lineWidth", &Look::lineWidth, thinnestLine, thickestLine, lookDefaults::lineWidth,
     "contour width as a share of the frame's height"},
    {"materialDarkening", &Look::materialDarkening, 0.0f, 1.0f, lookDefaults::materialDarkening,
     "share of a material's own darkness the drawing keeps (0: only the light is drawn)"},
    {"strokeScale", &Look::strokeScale, smallestStrokes, largestStrokes, lookDefaults::strokeScale,
     "pencil stroke size, times the show's"},
    {"paperRed", &Look::paperRed, 0.0f, 1.0f, lookDefaults::paperRed, "paper colour, red"},
    {"paperGreen", &Look::paperGreen, 0.0f, 1.0f, lookDefaults::paperGreen, "paper colour, green"},
    {"paperBlue", &Look::paperBlue, 0.0f, 1.0f, lookDefaults::paperBlue, "paper colour, blue"},
    {"keyAzimuth", &Look::keyAzimuthDegrees, -180.0f, 180.0f, lookDefaults::rig.keyAzimuthDegrees,
     "key light's direction about the vertical, degrees from the model's front (+z) towards +x"},
    {"keyElevation", &Look::keyElevationDegrees, -steepestKeyElevation, steepestKeyElevation,
     lookDefaults::rig.keyElevationDegrees, "key light's height above the horizon, degrees"},
    {"keyEnergy", &Look::keyEnergy, 0.0f, brightestLight, lookDefaults::rig.keyEnergy, "key light's energy"},
    {"fillEnergy", &Look::fillEnergy, 0.0f, brightestLight, lookDefaults::rig.fillEnergy,
     "each fill light's energy"},
    {"keyShaft", &Look::keyShaft, 0.0f, strongestKeyShaft, lookDefaults::rig.keyShaft,
     "key light's shaft and dust over the paper, share of the show's skylight (0: clear air)"},
}};

// Compares the text, not the pointers. The result points into the table, so it stays valid while
// the program runs; callers must handle null for an unknown key.
const LookSetting* findLookSetting(std::string_view key)
{
    for (const LookSetting& setting : lookSettings)
        if (key == setting.key)
            return &setting;
    return nullptr;
}

// Sees only members that have a row in the table: a field added to Look without one would not make
// two looks differ. A not-a-number value makes a look unequal even to itself.
bool operator==(const Look& a, const Look& b)
{
    for (const LookSetting& setting : lookSettings)
        if (a.*setting.value != b.*setting.value)
            return false;
    return true;
}

bool operator!=(const Look& a, const Look& b)
{
    return !(a == b);
}

glm::vec3 paperTint(const Look& look)
{
    return {look.paperRed, look.paperGreen, look.paperBlue};
}

// Copied field by field from a default rig, so a rig value newly added to Look has no effect on
// the result until it is copied here too.
LightRigSettings lightRigSettingsOf(const Look& look)
{
    LightRigSettings settings;
    settings.keyAzimuthDegrees = look.keyAzimuthDegrees;
    settings.keyElevationDegrees = look.keyElevationDegrees;
    settings.keyEnergy = look.keyEnergy;
    settings.fillEnergy = look.fillEnergy;
    settings.keyShaft = look.keyShaft;
    return settings;
}
