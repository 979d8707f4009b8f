// Lamps: the two paper lanterns that hold the point lights (open at the
// bottom and made of translucent paper, so their cube shadows reach the
// room), and three bronze lanterns hanging on chains from the high beams.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "scene/DojoLayout.h"
#include "scene/SceneAssembler.h"

using namespace dojo;
using glm::vec2;
using glm::vec3;

namespace {

constexpr float kArmY = 6.25f;            // bracket arm from the wall, above the lantern
constexpr float kPaperHalfHeight = 0.4f;  // the paper body spans the light +- this
constexpr float kPaperBelly = 0.33f;
constexpr float kPaperMouth = 0.19f;
constexpr int kLanternSegments = 24;
constexpr float kChainRadius = 0.018f;
constexpr float kBronzeRoofRadius = 0.56f;

void buildPaperLantern(SceneAssembler& scene, const std::string& name, vec3 light, float wallSide)
{
    MeshBuilder bracket = scene.mesh(name + "_bracket", "dark_timber");
    const float wallX = wallSide * kHalfWidth;
    bracket.box(vec3(std::min(wallX, light.x - wallSide * 0.1f), kArmY, light.z - 0.06f),
                vec3(std::max(wallX, light.x - wallSide * 0.1f), kArmY + 0.18f, light.z + 0.06f));
    vec3 braceFoot(wallX - wallSide * 0.05f, kArmY - 1.2f, light.z);
    vec3 braceTop(wallX + (light.x - wallX) * 0.45f, kArmY + 0.05f, light.z);
    bracket.beam(braceFoot, braceTop, 0.08f, 0.08f, vec3(0, 0, 1));

    const vec3 top = light + vec3(0, kPaperHalfHeight, 0);
    scene.mesh(name + "_cap", "black_lacquer").cylinder(top, vec3(0, 1, 0), kPaperMouth + 0.01f, 0.07f, kLanternSegments);
    scene.mesh(name + "_ring", "black_lacquer").ring(light - vec3(0, kPaperHalfHeight + 0.02f, 0), vec3(0, 1, 0), kPaperMouth - 0.06f, kPaperMouth + 0.01f,
                 0.05f, kLanternSegments);
    scene.mesh(name + "_cord", "iron")
        .cylinder(top + vec3(0, 0.07f, 0), vec3(0, 1, 0), 0.012f, kArmY - top.y - 0.07f, 8);

    // A round paper body, open top and bottom, glowing around the light.
    std::vector<vec2> profile;
    constexpr int kRows = 12;
    for (int i = 0; i <= kRows; ++i) {
        float t = static_cast<float>(i) / kRows * 2.0f - 1.0f;
        float r = kPaperMouth + (kPaperBelly - kPaperMouth) * std::sqrt(std::max(0.0f, 1.0f - t * t));
        profile.push_back({r, (t + 1.0f) * kPaperHalfHeight});
    }
    scene.mesh(name + "_paper", "lantern_paper")
        .lathe(light - vec3(0, kPaperHalfHeight, 0), vec3(0, 1, 0), profile, kLanternSegments, true, vec2(0.0f), false);
}

// A hexagonal bronze lantern (tsuri-doro) centred at `c`, on a chain to the beam above.
void buildBronzeLantern(SceneAssembler& scene, const std::string& name, vec3 c)
{
    const vec3 up(0, 1, 0);
    MeshBuilder bronze = scene.mesh(name, "bronze");
    // Roof with upturned eaves, a jewel on top.
    bronze.lathe(c + vec3(0, 0.26f, 0), up,
                 {{kBronzeRoofRadius, 0.0f}, {kBronzeRoofRadius - 0.04f, 0.06f}, {0.3f, 0.14f}, {0.1f, 0.26f}, {0.07f, 0.3f}},
                 6, false);
    bronze.lathe(c + vec3(0, 0.55f, 0), up, {{0.05f, 0.0f}, {0.09f, 0.05f}, {0.07f, 0.11f}, {0.0f, 0.17f}}, 12, true);
    bronze.ring(c + vec3(0, 0.76f, 0), vec3(0, 0, 1), 0.04f, 0.07f, 0.025f, 12);
    // Body: six corner posts and bands around a dark lattice core.
    for (int i = 0; i < 6; ++i) {
        float a = 6.2831853f * i / 6.0f;
        vec3 corner = c + vec3(0.3f * std::cos(a), 0, 0.3f * std::sin(a));
        bronze.box(Frame::along(corner, up, vec3(std::cos(a), 0, std::sin(a))), vec3(0.025f, 0.025f, 0.26f));
    }
    bronze.ring(c + vec3(0, 0.22f, 0), up, 0.26f, 0.33f, 0.06f, 6);
    bronze.ring(c - vec3(0, 0.22f, 0), up, 0.26f, 0.33f, 0.06f, 6);
    bronze.lathe(c - vec3(0, 0.45f, 0), up, {{0.0f, 0.0f}, {0.12f, 0.04f}, {0.3f, 0.17f}, {0.34f, 0.2f}}, 6, false);
    scene.mesh(name + "_core", "iron").lathe(c - vec3(0, 0.25f, 0), up, {{0.27f, 0.0f}, {0.27f, 0.5f}}, 6, false);
    // Chain up to the bottom of the hanging beam.
    const float chainTop = kEaveY + kTieBeamDepth;
    const float chainBottom = c.y + 0.78f;
    scene.mesh(name + "_chain", "iron").cylinder(vec3(c.x, chainBottom, c.z), up, kChainRadius, chainTop - chainBottom, 8);
}

} // namespace

void buildLanterns(SceneAssembler& scene)
{
    buildPaperLantern(scene, "lantern_west", kPointLightLeft, -1.0f);
    buildPaperLantern(scene, "lantern_east", kPointLightRight, 1.0f);
    // Each hangs from one of the high beams, centred near a point the camera looks at.
    buildBronzeLantern(scene, "bronze_lantern_low", vec3(kHangingBeamX[0], kLowLanternLook.y, kLowLanternLook.z));
    buildBronzeLantern(scene, "bronze_lantern_east", vec3(kHangingBeamX[1], kHighLanternLookRight.y, kHighLanternLookRight.z));
    buildBronzeLantern(scene, "bronze_lantern_west", vec3(kHangingBeamX[0], kHighLanternLookLeft.y, kHighLanternLookLeft.z));
}
