#pragma once
// Where things are in the dojo, in world coordinates (y up, metres). The
// hall is built around fixed points of the show: the lights, the camera's
// look-at points and the spot light's beam through the skylight.

#include <glm/glm.hpp>

namespace dojo {

// The hall's inner faces.
constexpr float kFloorY = -1.5f;
constexpr float kHalfWidth = 13.5f;   // walls at x = +-13.5
constexpr float kHalfLength = 19.0f;  // walls at z = +-19
constexpr float kEaveY = 14.0f;       // top of the side walls, underside of the tie beams
constexpr float kRidgeY = 18.0f;      // underside of the roof at the ridge
constexpr float kWallThickness = 0.3f;
constexpr float kRoofThickness = 0.25f;
constexpr float kRoofOverhang = 0.8f;

// Height of the roof's underside above a point at x.
inline float roofUndersideY(float x)
{
    float ax = x < 0 ? -x : x;
    return kRidgeY - (kRidgeY - kEaveY) * ax / kHalfWidth;
}

// Frames of the building: wall posts along the side walls, trusses across.
constexpr float kBayZ[] = {-19.0f, -13.5f, -9.0f, -4.5f, 0.0f, 4.5f, 9.0f, 13.5f, 19.0f};
constexpr float kTrussZ[] = {-13.5f, -4.5f, 4.5f, 13.5f};
constexpr float kEndWallPostX[] = {-9.0f, -4.5f, 4.5f, 9.0f};
constexpr float kPostSize = 0.35f;
constexpr float kTieBeamDepth = 0.45f;
// Longitudinal beams on the tie beams, from which bronze lanterns hang.
constexpr float kHangingBeamX[] = {-4.4f, 3.6f};

// The skylight: a hole in the +x roof slope with a glazed curb around the spot light.
constexpr float kSkylightX0 = 3.2f, kSkylightX1 = 8.6f;
constexpr float kSkylightZ0 = 7.4f, kSkylightZ1 = 12.6f;
constexpr float kSkylightTopY = 17.8f;

// The show's lights (as the scene assembly places them).
const glm::vec3 kPointLightLeft(-10.9087f, 4.79055f, -1.31333f);
const glm::vec3 kPointLightRight(10.4277f, 4.78483f, -0.128228f);
const glm::vec3 kSpotLight(6.95f, 17.0f, 10.0f);
const glm::vec3 kSpotDirection(-0.54f, -0.83f, -0.09f);

// What the camera looks at.
const glm::vec3 kDrumCentre(-5.47063f, 1.66409f, 10.7106f);   // the main subject, in the beam
const glm::vec3 kArmourLook(8.10482f, 1.2406f, -1.04137f);
const glm::vec3 kSpearRackLook(3.84506f, 2.05215f, -1.36958f);
const glm::vec3 kDummyLook(9.61775f, 0.318206f, -15.1873f);
const glm::vec3 kScrollStandLook(-0.656108f, 1.05738f, -15.8346f);
const glm::vec3 kWeaponRackLook(-10.1841f, 0.292815f, -2.10319f);
const glm::vec3 kLowLanternLook(-3.84778f, 4.67186f, 9.0914f);
const glm::vec3 kGongLook(7.24835f, 1.04258f, 3.43702f);
const glm::vec3 kHighLanternLookRight(3.59839f, 9.46832f, -6.45386f);
const glm::vec3 kHighLanternLookLeft(-4.92072f, 10.129f, -9.74077f);

// Tatami area, where the beam lands.
constexpr float kTatamiX0 = -8.7f, kTatamiZ0 = 3.1f;
constexpr int kTatamiColumns = 4, kTatamiRows = 7; // mats 1.8 m along x by 0.9 m along z

} // namespace dojo
