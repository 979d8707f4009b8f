// The shrine shelf (kamidana) high on the front wall, and the hanging
// scrolls on the back wall: an enso above the great drum and a landscape.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "scene/DojoLayout.h"
#include "scene/SceneAssembler.h"

using namespace dojo;
using glm::vec2;
using glm::vec3;

namespace {

// Top face of the shelf board, which reaches 0.06 below it. The shrine base, mirror stand and
// vases start exactly here, so they stay standing on the shelf when this changes.
constexpr float kShelfY = 2.7f;
constexpr float kShelfHalfWidth = 1.3f;
constexpr float kShelfDepth = 0.6f;
constexpr int kRopeSegments = 16;

// Depth is measured from the wall plane towards +z, into the hall. The shrine parts and vases are
// offset from `wall`, while the mirror, the rope and the braces' far ends follow `front`; a
// smaller shelf depth therefore moves the mirror towards a shrine that stays put.
void buildKamidana(SceneAssembler& scene)
{
    const float wall = -kHalfLength, front = wall + kShelfDepth;
    MeshBuilder shelf = scene.mesh("kamidana_shelf", "light_wood");
    shelf.box(vec3(-kShelfHalfWidth, kShelfY - 0.06f, wall), vec3(kShelfHalfWidth, kShelfY, front));
    MeshBuilder brackets = scene.mesh("kamidana_brackets", "dark_timber");
    for (float x : {-0.9f, 0.9f}) {
        brackets.box(vec3(x - 0.04f, kShelfY - 0.6f, wall), vec3(x + 0.04f, kShelfY - 0.06f, wall + 0.08f));
        brackets.beam(vec3(x, kShelfY - 0.55f, wall + 0.05f), vec3(x, kShelfY - 0.08f, front - 0.08f), 0.06f, 0.06f,
                      vec3(1, 0, 0));
    }
    // The miniature shrine: base, body with golden doors, gabled roof.
    MeshBuilder shrine = scene.mesh("kamidana_shrine", "light_wood");
    shrine.box(vec3(-0.5f, kShelfY, wall + 0.05f), vec3(0.5f, kShelfY + 0.1f, wall + 0.45f));
    shrine.box(vec3(-0.4f, kShelfY + 0.1f, wall + 0.1f), vec3(0.4f, kShelfY + 0.55f, wall + 0.4f));
    MeshBuilder gold = scene.mesh("kamidana_gold", "gold_leaf");
    // The door plate starts on the body's front face at wall + 0.4 and stands 0.01 proud, so the
    // two visible faces never share a plane.
    gold.box(vec3(-0.22f, kShelfY + 0.16f, wall + 0.4f), vec3(0.22f, kShelfY + 0.48f, wall + 0.41f));
    MeshBuilder roof = scene.mesh("kamidana_roof", "dark_timber");
    // The eaves sit 0.03 below the body's top at 0.55, so the roof laps over the body without a
    // gap.
    const float eaveY = kShelfY + 0.52f, ridgeY = kShelfY + 0.78f, mid = wall + 0.25f;
    roof.prism({vec3(-0.55f, eaveY, wall + 0.02f), vec3(-0.55f, eaveY, wall + 0.5f), vec3(-0.55f, ridgeY, mid)},
               vec3(1.1f, 0, 0));
    // Two crossed finials at each gable end. `lean` mirrors the z offsets, so the pair meets at
    // `mid`, 3/7 of the way up: -0.05 + 0.21 * 3/7 = 0.04 above the ridge.
    for (float x : {-0.55f, 0.55f})
        for (float lean : {-1.0f, 1.0f})
            gold.beam(vec3(x, ridgeY - 0.05f, mid - lean * 0.06f), vec3(x, ridgeY + 0.16f, mid + lean * 0.08f), 0.02f, 0.05f,
                      vec3(1, 0, 0));
    for (float x : {-0.3f, 0.0f, 0.3f})
        gold.cylinder(vec3(x, ridgeY + 0.02f, mid - 0.12f), vec3(0, 0, 1), 0.025f, 0.24f, 10);
    // Mirror on a stand, and two porcelain vases.
    MeshBuilder mirror = scene.mesh("kamidana_mirror", "bronze");
    // The disc's lower rim is at 0.24 - 0.11 = 0.13 above the shelf and the stand ends at 0.14, so
    // they overlap by 0.01 and look joined.
    mirror.cylinder(vec3(0, kShelfY + 0.24f, front - 0.1f), vec3(0, 0, 1), 0.11f, 0.02f, 24);
    mirror.box(vec3(-0.05f, kShelfY, front - 0.13f), vec3(0.05f, kShelfY + 0.14f, front - 0.09f));
    MeshBuilder vases = scene.mesh("kamidana_vases", "white_paper");
    for (float x : {-0.85f, 0.85f})
        vases.lathe(vec3(x, kShelfY, wall + 0.3f), vec3(0, 1, 0), {{0.04f, 0.0f}, {0.06f, 0.08f}, {0.035f, 0.2f}}, 14, true);
    // The sacred rope sags along the shelf's front, paper streamers hanging from it.
    MeshBuilder rope = scene.mesh("kamidana_rope", "rope");
    // 4t(1 - t) is 0 at both ends and 1 in the middle, so the rope's centre line hangs 0.1 below
    // the shelf top at the ends and 0.24 at t = 0.5.
    auto ropeAt = [&](float t) {
        float x = -kShelfHalfWidth + 2 * kShelfHalfWidth * t;
        return vec3(x, kShelfY - 0.1f - 0.14f * 4.0f * t * (1 - t), front + 0.04f);
    };
    for (int i = 0; i < kRopeSegments; ++i) {
        float t0 = static_cast<float>(i) / kRopeSegments, t1 = static_cast<float>(i + 1) / kRopeSegments;
        vec3 a = ropeAt(t0), b = ropeAt(t1);
        // Used as the radius, taken at the segment's midpoint: about 0.038 in the end segments and
        // 0.065 in the middle ones.
        float thickness = 0.035f + 0.03f * std::sin(3.14159265f * (t0 + t1) * 0.5f);
        // The extra 0.01 pushes each straight piece into the next and covers the gap where they
        // bend.
        rope.cylinder(a, glm::normalize(b - a), thickness, glm::length(b - a) + 0.01f, 10);
    }
    MeshBuilder shide = scene.mesh("kamidana_shide", "white_paper");
    for (float t : {0.2f, 0.4f, 0.6f, 0.8f}) {
        // Starting 0.05 below the centre line keeps the streamer's top inside the rope, whose
        // radius at these four points is above 0.05.
        vec3 p = ropeAt(t) - vec3(0, 0.05f, 0);
        for (int step = 0; step < 4; ++step) {
            // Each piece is 0.07 wide and shifted 0.03 to alternate sides, so neighbours share a
            // 0.01 strip at the corner and the zigzag stays connected.
            float dx = (step % 2 ? 0.03f : -0.03f);
            shide.box(p + vec3(dx - 0.035f, -0.08f * (step + 1), -0.004f), p + vec3(dx + 0.035f, -0.08f * step, 0.004f));
        }
    }
}

// A scroll on the back wall (facing -z), top edge at `topY`.
void hangScroll(SceneAssembler& scene, const std::string& name, const std::string& material, float centreX, float topY,
                float width)
{
    const float z = kHalfLength - 0.08f, height = 2.0f * width;
    // Someone looking along +z with y up has +x on the left, so `left` is the larger x.
    const float left = centreX + width * 0.5f, right = centreX - width * 0.5f; // as seen from the hall
    MeshBuilder picture = scene.mesh(name, material);
    // This corner order makes the normal point to -z, into the hall, with u growing from the
    // viewer's left to right.
    picture.texturedQuad(vec3(left, topY - height, z), vec3(right, topY - height, z), vec3(right, topY, z),
                         vec3(left, topY, z), vec2(0, 0), vec2(1, 1));
    // The reverse side sits 0.01 nearer the wall with left and right swapped, which turns its
    // normal to +z.
    picture.texturedQuad(vec3(right, topY - height, z + 0.01f), vec3(left, topY - height, z + 0.01f),
                         vec3(left, topY, z + 0.01f), vec3(right, topY, z + 0.01f), vec2(0, 0), vec2(1, 1));
    MeshBuilder rods = scene.mesh(name + "_rods", "black_lacquer");
    // The rods start at `right`, the smaller x, because they run along +x. The bottom one sticks
    // out 0.06 on both sides.
    rods.cylinder(vec3(right - 0.06f, topY - height, z - 0.02f), vec3(1, 0, 0), 0.03f, width + 0.12f, 10);
    rods.cylinder(vec3(right, topY, z - 0.01f), vec3(1, 0, 0), 0.018f, width, 10);
    MeshBuilder cord = scene.mesh(name + "_cord", "rope");
    cord.beam(vec3(left - 0.1f, topY, z - 0.02f), vec3(centreX, topY + 0.3f, z - 0.02f), 0.012f, 0.012f, vec3(0, 0, 1));
    cord.beam(vec3(right + 0.1f, topY, z - 0.02f), vec3(centreX, topY + 0.3f, z - 0.02f), 0.012f, 0.012f, vec3(0, 0, 1));
}

} // namespace

void buildShrineAndScrolls(SceneAssembler& scene)
{
    buildKamidana(scene);
    // Height is twice the width, so this scroll spans y = 2.5 to 5.7 and the landscape 1.9 to 3.9.
    hangScroll(scene, "scroll_enso", "scroll_enso", kDrumCentre.x, 5.7f, 1.6f);
    hangScroll(scene, "scroll_landscape", "scroll_mountains", 6.5f, 3.9f, 1.0f);
}
