// The gabled roof: two board slabs meeting at the ridge, a hole in the +x
// slope for the skylight, king-post trusses, ridge beam and purlins, and the
// two longitudinal beams on the tie beams from which bronze lanterns hang.

#include <algorithm>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "scene/DojoLayout.h"
#include "scene/SceneAssembler.h"

using namespace dojo;
using glm::vec3;

namespace {

constexpr float kTrussThickness = 0.3f;   // along z
constexpr float kRafterDepth = 0.35f;
constexpr float kKingPost = 0.3f;
constexpr float kStrut = 0.22f;
constexpr float kPurlinX[] = {4.5f, 9.0f};
constexpr float kCurbThickness = 0.15f;
constexpr float kGlassThickness = 0.04f;

// Vertical thickness of the slab, so its faces stay kRoofThickness apart.
float slabRise()
{
    float slope = (kRidgeY - kEaveY) / kHalfWidth;
    return kRoofThickness * std::sqrt(1.0f + slope * slope);
}

// One piece of a roof slope between |x| = a and b (a < b) and z0..z1.
void slabPiece(MeshBuilder& roof, float side, float a, float b, float z0, float z1)
{
    float rise = slabRise();
    std::vector<vec3> section = {vec3(side * a, roofUndersideY(a), z0), vec3(side * b, roofUndersideY(b), z0),
                                 vec3(side * b, roofUndersideY(b) + rise, z0),
                                 vec3(side * a, roofUndersideY(a) + rise, z0)};
    roof.prism(section, vec3(0, 0, z1 - z0));
}

void buildSlabs(SceneAssembler& scene)
{
    MeshBuilder roof = scene.mesh("hall_roof", "roof_boards");
    const float eave = kHalfWidth + kRoofOverhang, z0 = -kHalfLength - kRoofOverhang, z1 = kHalfLength + kRoofOverhang;
    slabPiece(roof, -1.0f, 0.0f, eave, z0, z1);
    // The +x slope leaves a hole for the skylight.
    slabPiece(roof, 1.0f, 0.0f, eave, z0, kSkylightZ0);
    slabPiece(roof, 1.0f, 0.0f, eave, kSkylightZ1, z1);
    slabPiece(roof, 1.0f, 0.0f, kSkylightX0, kSkylightZ0, kSkylightZ1);
    slabPiece(roof, 1.0f, kSkylightX1, eave, kSkylightZ0, kSkylightZ1);
}

void buildSkylight(SceneAssembler& scene)
{
    MeshBuilder curb = scene.mesh("hall_skylight_curb", "dark_timber");
    const float xa = kSkylightX0 - kCurbThickness, xb = kSkylightX1 + kCurbThickness;
    // Low and high sides follow the slope; the two ends are trapezoids.
    curb.box(vec3(xa, roofUndersideY(xa), kSkylightZ0 - kCurbThickness),
             vec3(kSkylightX0, kSkylightTopY, kSkylightZ1 + kCurbThickness));
    curb.box(vec3(kSkylightX1, roofUndersideY(xb), kSkylightZ0 - kCurbThickness),
             vec3(xb, kSkylightTopY, kSkylightZ1 + kCurbThickness));
    for (float z : {kSkylightZ0 - kCurbThickness, kSkylightZ1}) {
        std::vector<vec3> end = {vec3(kSkylightX0, roofUndersideY(kSkylightX0), z),
                                 vec3(kSkylightX1, roofUndersideY(kSkylightX1), z),
                                 vec3(kSkylightX1, kSkylightTopY, z), vec3(kSkylightX0, kSkylightTopY, z)};
        curb.prism(end, vec3(0, 0, kCurbThickness));
    }
    scene.mesh("hall_skylight_glass", "skylight_glass")
        .box(vec3(xa, kSkylightTopY, kSkylightZ0 - kCurbThickness),
             vec3(xb, kSkylightTopY + kGlassThickness, kSkylightZ1 + kCurbThickness));
    // Glazing bars lie on the glass, above the light, so they cast nothing into the hall.
    MeshBuilder bars = scene.mesh("hall_skylight_bars", "dark_timber");
    for (float z : {kSkylightZ0 + 1.73f, kSkylightZ0 + 3.47f})
        bars.box(vec3(xa, kSkylightTopY + kGlassThickness, z - 0.04f), vec3(xb, kSkylightTopY + 0.12f, z + 0.04f));
    bars.box(vec3(5.86f, kSkylightTopY + kGlassThickness, kSkylightZ0 - kCurbThickness),
             vec3(5.94f, kSkylightTopY + 0.12f, kSkylightZ1 + kCurbThickness));
}

void buildTruss(MeshBuilder& timber, float z)
{
    const float t = kTrussThickness * 0.5f;
    const vec3 across(0, 0, 1);
    timber.box(vec3(-kHalfWidth, kEaveY, z - t), vec3(kHalfWidth, kEaveY + kTieBeamDepth, z + t));
    const float drop = kRafterDepth * 0.5f + 0.02f; // rafter centre line just under the boards
    for (float side : {-1.0f, 1.0f}) {
        float xEnd = side * (kHalfWidth - 0.2f);
        vec3 foot(xEnd, roofUndersideY(xEnd) - drop, z);
        vec3 top(side * 0.15f, roofUndersideY(0.15f) - drop, z);
        timber.beam(foot, top, kTrussThickness, kRafterDepth, across);
        // Struts from the king post's foot up to the middle of each rafter.
        float xs = side * kHalfWidth * 0.48f;
        timber.beam(vec3(side * 0.1f, kEaveY + kTieBeamDepth + 0.15f, z), vec3(xs, roofUndersideY(xs) - drop, z),
                    kTrussThickness * 0.8f, kStrut, across);
    }
    timber.box(vec3(-kKingPost * 0.5f, kEaveY + kTieBeamDepth, z - t),
               vec3(kKingPost * 0.5f, kRidgeY - 0.3f, z + t));
}

void buildBeams(SceneAssembler& scene)
{
    MeshBuilder timber = scene.mesh("hall_trusses", "dark_timber");
    for (float z : kTrussZ)
        buildTruss(timber, z);
    timber.box(vec3(-0.18f, kRidgeY - 0.5f, -kHalfLength), vec3(0.18f, kRidgeY - 0.05f, kHalfLength));

    MeshBuilder purlins = scene.mesh("hall_purlins", "dark_timber");
    auto purlin = [&](float x, float z0, float z1) {
        float y = roofUndersideY(x);
        purlins.box(vec3(x - 0.13f, y - 0.32f, z0), vec3(x + 0.13f, y - 0.02f, z1));
    };
    for (float px : kPurlinX) {
        purlin(-px, -kHalfLength, kHalfLength);
        bool crossesSkylight = px > kSkylightX0 && px < kSkylightX1;
        if (crossesSkylight) {
            purlin(px, -kHalfLength, kSkylightZ0 - kCurbThickness);
            purlin(px, kSkylightZ1 + kCurbThickness, kHalfLength);
        } else {
            purlin(px, -kHalfLength, kHalfLength);
        }
    }
    // Trimmers frame the hole under the slab.
    for (float z : {kSkylightZ0 - kCurbThickness - 0.2f, kSkylightZ1 + kCurbThickness}) {
        float xa = kSkylightX0 - kCurbThickness, xb = kSkylightX1 + kCurbThickness;
        purlins.beam(vec3(xa, roofUndersideY(xa) - 0.17f, z + 0.1f), vec3(xb, roofUndersideY(xb) - 0.17f, z + 0.1f),
                     0.2f, 0.3f, vec3(0, 0, 1));
    }

    MeshBuilder hanging = scene.mesh("hall_hanging_beams", "dark_timber");
    for (float x : kHangingBeamX)
        hanging.box(vec3(x - 0.14f, kEaveY + kTieBeamDepth, -kHalfLength),
                    vec3(x + 0.14f, kEaveY + kTieBeamDepth + 0.3f, kHalfLength));
}

} // namespace

void buildRoof(SceneAssembler& scene)
{
    buildSlabs(scene);
    buildSkylight(scene);
    buildBeams(scene);
}
