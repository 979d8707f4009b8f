// Furniture on the floor, each piece placed at one of the camera's look-at
// points: the great drum in the beam, the armour, the spear and weapon
// racks, a training dummy with striking posts, the gong, a scroll stand,
// and a low table with cushions.

#include <cmath>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "scene/DojoLayout.h"
#include "scene/SceneAssembler.h"

using namespace dojo;
using glm::vec2;
using glm::vec3;

namespace {

constexpr int kRoundSegments = 32;
constexpr int kThinSegments = 10;

// ---- The great drum (odaiko) on its platform: the show's main subject. ----
constexpr float kDrumRadius = 0.98f;     // at the belly
constexpr float kDrumRimRadius = 0.84f;
constexpr float kDrumHalfLength = 0.62f;
constexpr float kPlatformTopY = kFloorY + 0.9f;
constexpr float kPlatformFront = 0.9f; // short of the beam's core, which lands on the tatami in front

void buildDrum(SceneAssembler& scene)
{
    const vec3 c = kDrumCentre;
    scene.mesh("drum_platform", "dark_timber")
        .box(vec3(c.x - 1.85f, kFloorY, c.z - kPlatformFront), vec3(c.x + 1.85f, kPlatformTopY - 0.06f, c.z + 1.5f));
    scene.mesh("drum_platform_top", "light_wood")
        .box(vec3(c.x - 1.9f, kPlatformTopY - 0.06f, c.z - kPlatformFront - 0.05f), vec3(c.x + 1.9f, kPlatformTopY, c.z + 1.55f));
    MeshBuilder steps = scene.mesh("drum_steps", "light_wood");
    steps.box(vec3(c.x - 0.8f, kFloorY, c.z + 1.5f), vec3(c.x + 0.8f, kFloorY + 0.3f, c.z + 1.85f));
    steps.box(vec3(c.x - 0.8f, kFloorY, c.z + 1.5f), vec3(c.x + 0.8f, kFloorY + 0.6f, c.z + 1.68f));

    // The barrel: a bulging lathe along z, with its staves and lacquer.
    std::vector<vec2> barrel;
    constexpr int kBarrelRows = 10;
    for (int i = 0; i <= kBarrelRows; ++i) {
        float t = static_cast<float>(i) / kBarrelRows * 2.0f - 1.0f;
        barrel.push_back({kDrumRimRadius + (kDrumRadius - kDrumRimRadius) * (1.0f - t * t), (t + 1.0f) * kDrumHalfLength});
    }
    scene.mesh("drum_body", "drum_body").lathe(c - vec3(0, 0, kDrumHalfLength), vec3(0, 0, 1), barrel, kRoundSegments, true);
    // Hides stretched over both ends, mapped once across the disc.
    const float skinRadius = kDrumRimRadius + 0.035f;
    MeshBuilder skin = scene.mesh("drum_skin", "drum_skin", 2.0f * skinRadius);
    skin.cylinder(c + vec3(0, 0, kDrumHalfLength - 0.01f), vec3(0, 0, 1), skinRadius, 0.03f, kRoundSegments, vec2(0.5f));
    skin.cylinder(c - vec3(0, 0, kDrumHalfLength - 0.01f), vec3(0, 0, -1), skinRadius, 0.03f, kRoundSegments, vec2(0.5f));
    // Iron carrying rings on both flanks.
    MeshBuilder iron = scene.mesh("drum_rings", "iron");
    for (float side : {-1.0f, 1.0f})
        iron.ring(c + vec3(side * (kDrumRadius + 0.02f), -0.05f, 0), vec3(1, 0, 0), 0.09f, 0.13f, 0.03f, 16);

    // A lacquered cradle holds the drum above the platform.
    MeshBuilder stand = scene.mesh("drum_stand", "red_lacquer");
    const float cradleTop = c.y - std::sqrt(kDrumRadius * kDrumRadius - 0.5f * 0.5f) + 0.03f;
    for (float dz : {-0.5f, 0.5f}) {
        stand.box(vec3(c.x - 1.05f, cradleTop - 0.25f, c.z + dz - 0.08f), vec3(c.x + 1.05f, cradleTop, c.z + dz + 0.08f));
        for (float dx : {-0.85f, 0.85f})
            stand.box(vec3(c.x + dx - 0.08f, kPlatformTopY, c.z + dz - 0.08f),
                      vec3(c.x + dx + 0.08f, cradleTop - 0.25f, c.z + dz + 0.08f));
    }
    for (float dx : {-0.85f, 0.85f})
        stand.box(vec3(c.x + dx - 0.07f, kPlatformTopY + 0.25f, c.z - 0.5f), vec3(c.x + dx + 0.07f, kPlatformTopY + 0.4f, c.z + 0.5f));
    // Two sticks rest on the platform beside the drum.
    MeshBuilder sticks = scene.mesh("drum_sticks", "light_wood");
    for (float dz : {-0.55f, -0.4f})
        sticks.cylinder(vec3(c.x + 1.2f, kPlatformTopY + 0.03f, c.z + dz), glm::normalize(vec3(0.35f, 0, 1)),
                        0.03f, 0.55f, kThinSegments);
}

// ---- Armour (yoroi) seated on its chest, on a low dais. ----
void buildArmour(SceneAssembler& scene)
{
    // Local frame: +z faces the hall (world -x), y up from the floor.
    Frame f = Frame::turned(vec3(kArmourLook.x + 0.2f, kFloorY, kArmourLook.z), -90.0f);
    auto P = [&](float x, float y, float z) { return f.point(x, y, z); };
    auto boxAt = [&](MeshBuilder& m, vec3 centre, vec3 half, float tiltX = 0.0f) {
        Frame b = f;
        b.origin = f.point(centre);
        if (tiltX != 0.0f)
            b = b.rotatedAbout(vec3(1, 0, 0), tiltX);
        m.box(b, half);
    };
    constexpr float kDaisTop = 0.6f;
    MeshBuilder dais = scene.mesh("armour_dais", "light_wood");
    boxAt(dais, vec3(0, kDaisTop * 0.5f, 0), vec3(1.0f, kDaisTop * 0.5f, 0.9f));
    MeshBuilder lacquer = scene.mesh("armour_lacquer", "black_lacquer");
    MeshBuilder laced = scene.mesh("armour_laced", "armour_lacing");
    MeshBuilder gold = scene.mesh("armour_gold", "gold_leaf");
    // The armour chest it sits on.
    boxAt(lacquer, vec3(0, kDaisTop + 0.32f, -0.1f), vec3(0.38f, 0.32f, 0.27f));
    gold.cylinder(P(0, kDaisTop + 0.36f, 0.17f), f.z, 0.08f, 0.012f, 16);
    const float waist = kDaisTop + 0.78f;
    // Body (do): laced plates, a lacquered breast plate on top.
    boxAt(laced, vec3(0, waist + 0.34f, -0.05f), vec3(0.27f, 0.34f, 0.19f));
    boxAt(lacquer, vec3(0, waist + 0.62f, 0.1f), vec3(0.22f, 0.08f, 0.06f));
    // Skirt plates (kusazuri) hang around the waist, flaring outwards.
    boxAt(laced, vec3(0, waist - 0.12f, 0.2f), vec3(0.22f, 0.16f, 0.025f), -14.0f);
    boxAt(laced, vec3(0, waist - 0.12f, -0.3f), vec3(0.22f, 0.16f, 0.025f), 14.0f);
    for (float side : {-1.0f, 1.0f}) {
        Frame s = f;
        s.origin = P(side * 0.31f, waist - 0.12f, -0.05f);
        laced.box(s.rotatedAbout(vec3(0, 0, 1), side * 14.0f), vec3(0.025f, 0.16f, 0.2f));
        // Shoulder guards (sode): broad laced boards.
        Frame g = f;
        g.origin = P(side * 0.37f, waist + 0.42f, -0.05f);
        laced.box(g.rotatedAbout(vec3(0, 0, 1), side * 10.0f), vec3(0.025f, 0.24f, 0.19f));
        // Thighs, folded forward on the chest.
        lacquer.box(Frame::along(P(side * 0.14f, waist - 0.02f, 0.18f), f.z, f.x), vec3(0.1f, 0.08f, 0.22f));
    }
    // Helmet (kabuto): bowl, flaring neck guard, turnbacks and golden horns.
    const vec3 bowlBase = P(0, waist + 0.86f, -0.04f);
    std::vector<vec2> bowl = {{0.2f, 0.0f}, {0.2f, 0.06f}, {0.18f, 0.14f}, {0.13f, 0.22f}, {0.06f, 0.27f}, {0.0f, 0.285f}};
    lacquer.lathe(bowlBase, vec3(0, 1, 0), bowl, 20, true);
    laced.lathe(bowlBase + vec3(0, -0.2f, 0), vec3(0, 1, 0), {{0.34f, 0.0f}, {0.27f, 0.1f}, {0.21f, 0.2f}}, 20, false);
    lacquer.box(Frame::along(P(0, waist + 0.74f, 0.1f), f.z, f.x), vec3(0.12f, 0.09f, 0.06f)); // face mask
    for (float side : {-1.0f, 1.0f}) {
        gold.box(Frame::along(P(side * 0.24f, waist + 0.82f, 0.08f), f.z, f.x).rotatedAbout(vec3(0, 1, 0), side * 30.0f),
                 vec3(0.06f, 0.05f, 0.012f));
        // Kuwagata: two flat horns rising in a V from the brow.
        vec3 root = P(side * 0.05f, waist + 0.98f, 0.19f);
        vec3 tip = P(side * 0.2f, waist + 1.48f, 0.24f);
        gold.beam(root, tip, 0.05f, 0.012f, f.x);
    }
    gold.cylinder(P(0, waist + 0.98f, 0.19f), f.z, 0.045f, 0.03f, 12);
}

// ---- Free-standing rack of long spears (yari) and a naginata. ----
void buildSpearRack(SceneAssembler& scene)
{
    const vec3 c(kSpearRackLook.x, kFloorY, kSpearRackLook.z);
    MeshBuilder frame = scene.mesh("spear_rack", "dark_timber");
    for (float dz : {-1.0f, 1.0f}) {
        frame.box(vec3(c.x - 0.06f, kFloorY, c.z + dz - 0.06f), vec3(c.x + 0.06f, kFloorY + 3.3f, c.z + dz + 0.06f));
        frame.box(vec3(c.x - 0.45f, kFloorY, c.z + dz - 0.07f), vec3(c.x + 0.45f, kFloorY + 0.12f, c.z + dz + 0.07f));
    }
    for (float y : {0.55f, 2.55f})
        frame.box(vec3(c.x - 0.07f, kFloorY + y, c.z - 1.06f), vec3(c.x + 0.07f, kFloorY + y + 0.1f, c.z + 1.06f));
    frame.box(vec3(c.x - 0.09f, kFloorY + 3.3f, c.z - 1.15f), vec3(c.x + 0.09f, kFloorY + 3.4f, c.z + 1.15f));
    MeshBuilder shafts = scene.mesh("spear_shafts", "light_wood");
    MeshBuilder blades = scene.mesh("spear_blades", "iron");
    constexpr int kSpears = 5;
    for (int i = 0; i < kSpears; ++i) {
        float z = c.z - 0.75f + 1.5f * i / (kSpears - 1);
        float x = c.x + 0.13f;
        float top = kFloorY + 3.35f + 0.08f * (i % 2);
        shafts.cylinder(vec3(x, kFloorY + 0.65f, z), vec3(0, 1, 0), 0.02f, top - (kFloorY + 0.65f), kThinSegments);
        blades.cylinder(vec3(x, top, z), vec3(0, 1, 0), 0.026f, 0.06f, kThinSegments);
        if (i == 2) {
            // The naginata: a long curving blade.
            blades.beam(vec3(x, top + 0.06f, z), vec3(x, top + 0.36f, z + 0.03f), 0.012f, 0.06f, vec3(1, 0, 0));
            blades.beam(vec3(x, top + 0.36f, z + 0.03f), vec3(x, top + 0.58f, z + 0.1f), 0.012f, 0.05f, vec3(1, 0, 0));
        } else {
            // A straight, diamond-sectioned spear head.
            blades.lathe(vec3(x, top + 0.06f, z), vec3(0, 1, 0), {{0.022f, 0.0f}, {0.03f, 0.08f}, {0.0f, 0.38f}}, 4, false);
        }
    }
}

// ---- Wing-chun style wooden dummy with two striking posts. ----
void buildTrainingDummy(SceneAssembler& scene)
{
    const vec3 look = kDummyLook;
    Frame f = Frame::turned(vec3(look.x, kFloorY, look.z), -40.0f); // arms towards the hall
    MeshBuilder trunk = scene.mesh("dummy_trunk", "light_wood");
    MeshBuilder frame = scene.mesh("dummy_frame", "dark_timber");
    trunk.cylinder(f.point(0, 0.45f, 0), f.y, 0.15f, 1.62f, 20);
    // Arms: two high, one in the middle; a bent leg below.
    auto arm = [&](float y, float spread, float length) {
        vec3 root = f.point(0, y, 0.12f);
        vec3 dir = glm::normalize(f.direction(vec3(spread, 0.05f, 1.0f)));
        trunk.cylinder(root, dir, 0.034f, length, kThinSegments);
    };
    arm(1.62f, -0.35f, 0.48f);
    arm(1.62f, 0.35f, 0.48f);
    arm(1.32f, 0.0f, 0.44f);
    vec3 knee = f.point(0.05f, 0.9f, 0.45f);
    trunk.cylinder(f.point(0, 1.0f, 0.12f), glm::normalize(knee - f.point(0, 1.0f, 0.12f)), 0.045f,
                   glm::length(knee - f.point(0, 1.0f, 0.12f)), kThinSegments);
    trunk.cylinder(knee, glm::normalize(f.direction(vec3(0.05f, -1.0f, 0.1f))), 0.045f, 0.45f, kThinSegments);
    // Frame: slats through the trunk into two side posts on a base.
    for (float y : {0.55f, 1.95f})
        frame.box(Frame{f.point(0, y, 0), f.x, f.y, f.z}, vec3(0.75f, 0.04f, 0.05f));
    for (float side : {-1.0f, 1.0f}) {
        frame.box(Frame{f.point(side * 0.72f, 1.0f, 0), f.x, f.y, f.z}, vec3(0.06f, 1.0f, 0.06f));
        frame.box(Frame{f.point(side * 0.72f, 0.05f, 0), f.x, f.y, f.z}, vec3(0.08f, 0.05f, 0.4f));
    }
    frame.box(Frame{f.point(0, 0.2f, 0), f.x, f.y, f.z}, vec3(0.1f, 0.2f, 0.1f));

    // Makiwara: tapered striking posts with rope-bound pads.
    MeshBuilder posts = scene.mesh("makiwara_posts", "light_wood");
    MeshBuilder rope = scene.mesh("makiwara_rope", "rope");
    for (float z : {-12.2f, -13.6f}) {
        vec3 base(11.6f, kFloorY, z);
        posts.lathe(base, vec3(0, 1, 0), {{0.07f, 0.0f}, {0.055f, 1.4f}}, 4, false);
        rope.cylinder(base + vec3(0, 1.0f, 0), vec3(0, 1, 0), 0.075f, 0.32f, 12);
    }
}

// ---- A scroll stand carrying a landscape scroll. ----
void buildScrollStand(SceneAssembler& scene)
{
    const vec3 look = kScrollStandLook;
    const float x = look.x, z = look.z;
    MeshBuilder frame = scene.mesh("scroll_stand", "dark_timber");
    for (float dx : {-0.6f, 0.6f}) {
        frame.box(vec3(x + dx - 0.04f, kFloorY, z - 0.04f), vec3(x + dx + 0.04f, kFloorY + 3.2f, z + 0.04f));
        frame.box(vec3(x + dx - 0.05f, kFloorY, z - 0.35f), vec3(x + dx + 0.05f, kFloorY + 0.08f, z + 0.35f));
    }
    frame.box(vec3(x - 0.72f, kFloorY + 3.1f, z - 0.05f), vec3(x + 0.72f, kFloorY + 3.2f, z + 0.05f));
    frame.box(vec3(x - 0.6f, kFloorY + 0.4f, z - 0.03f), vec3(x + 0.6f, kFloorY + 0.46f, z + 0.03f));
    // The scroll (1:2, matching its picture) hangs on a cord from the top bar.
    const float top = kFloorY + 2.95f, bottom = top - 1.7f, half = 0.425f;
    MeshBuilder picture = scene.mesh("scroll_stand_scroll", "scroll_mountains");
    vec3 a(x - half, bottom, z + 0.012f), b(x + half, bottom, z + 0.012f);
    vec3 c(x + half, top, z + 0.012f), d(x - half, top, z + 0.012f);
    picture.texturedQuad(a, b, c, d, vec2(0, 0), vec2(1, 1));
    picture.texturedQuad(b - vec3(0, 0, 0.024f), a - vec3(0, 0, 0.024f), d - vec3(0, 0, 0.024f),
                         c - vec3(0, 0, 0.024f), vec2(0, 0), vec2(1, 1));
    MeshBuilder rods = scene.mesh("scroll_stand_rods", "black_lacquer");
    rods.cylinder(vec3(x - half - 0.05f, bottom, z), vec3(1, 0, 0), 0.025f, 2 * half + 0.1f, kThinSegments);
    rods.cylinder(vec3(x - half, top, z), vec3(1, 0, 0), 0.015f, 2 * half, kThinSegments);
    MeshBuilder cord = scene.mesh("scroll_stand_cord", "rope");
    cord.beam(vec3(x - 0.2f, top, z), vec3(x, kFloorY + 3.1f, z), 0.01f, 0.01f, vec3(0, 0, 1));
    cord.beam(vec3(x + 0.2f, top, z), vec3(x, kFloorY + 3.1f, z), 0.01f, 0.01f, vec3(0, 0, 1));
}

// ---- Upright weapon rack with staffs, wooden swords and shinai. ----
void buildWeaponRack(SceneAssembler& scene)
{
    const vec3 look = kWeaponRackLook;
    const float x = look.x, z = look.z - 0.2f;
    MeshBuilder frame = scene.mesh("weapon_rack", "dark_timber");
    frame.box(vec3(x - 1.0f, kFloorY, z - 0.28f), vec3(x + 1.0f, kFloorY + 0.14f, z + 0.28f));
    for (float dx : {-0.95f, 0.95f})
        frame.box(vec3(x + dx - 0.05f, kFloorY, z - 0.06f), vec3(x + dx + 0.05f, kFloorY + 1.85f, z + 0.06f));
    for (float y : {0.95f, 1.72f})
        frame.box(vec3(x - 1.0f, kFloorY + y, z - 0.07f), vec3(x + 1.0f, kFloorY + y + 0.08f, z + 0.07f));
    MeshBuilder wood = scene.mesh("weapon_rack_weapons", "light_wood");
    MeshBuilder grips = scene.mesh("weapon_rack_grips", "black_lacquer");
    // Long staffs (bo) and short staffs (jo) stand in front of the rails.
    const float staffX[] = {-0.8f, -0.68f, -0.56f, -0.38f, -0.26f};
    const float staffLength[] = {1.83f, 1.83f, 1.83f, 1.28f, 1.28f};
    for (int i = 0; i < 5; ++i)
        wood.cylinder(vec3(x + staffX[i], kFloorY + 0.14f, z + 0.1f), glm::normalize(vec3(0, 1, -0.04f)), 0.014f,
                      staffLength[i], kThinSegments);
    // Wooden swords (bokken), handle up, with a slight curve.
    for (int i = 0; i < 5; ++i) {
        float bx = x - 0.05f + 0.16f * i;
        vec3 tip(bx, kFloorY + 0.15f, z + 0.12f);
        vec3 mid(bx, kFloorY + 0.62f, z + 0.16f);
        vec3 hilt(bx, kFloorY + 0.9f, z + 0.15f);
        vec3 end(bx, kFloorY + 1.18f, z + 0.1f);
        wood.beam(tip, mid, 0.03f, 0.018f, vec3(0, 0, 1));
        wood.beam(mid, hilt, 0.032f, 0.02f, vec3(0, 0, 1));
        grips.beam(hilt, end, 0.034f, 0.024f, vec3(0, 0, 1));
        grips.cylinder(hilt - glm::normalize(end - hilt) * 0.005f, glm::normalize(end - hilt), 0.04f, 0.01f, 12); // guard
    }
}

// ---- A bronze gong hanging in a lacquered frame. ----
void buildGong(SceneAssembler& scene)
{
    const vec3 c = kGongLook;
    MeshBuilder frame = scene.mesh("gong_frame", "red_lacquer");
    for (float dx : {-0.75f, 0.75f}) {
        frame.box(vec3(c.x + dx - 0.06f, kFloorY, c.z - 0.06f), vec3(c.x + dx + 0.06f, kFloorY + 3.3f, c.z + 0.06f));
        frame.box(vec3(c.x + dx - 0.08f, kFloorY, c.z - 0.45f), vec3(c.x + dx + 0.08f, kFloorY + 0.12f, c.z + 0.45f));
    }
    frame.box(vec3(c.x - 0.95f, kFloorY + 3.2f, c.z - 0.07f), vec3(c.x + 0.95f, kFloorY + 3.34f, c.z + 0.07f));
    frame.box(vec3(c.x - 0.75f, kFloorY + 0.9f, c.z - 0.04f), vec3(c.x + 0.75f, kFloorY + 0.98f, c.z + 0.04f));
    MeshBuilder gong = scene.mesh("gong", "bronze");
    gong.cylinder(c - vec3(0, 0, 0.02f), vec3(0, 0, 1), 0.5f, 0.04f, kRoundSegments);
    gong.ring(c, vec3(0, 0, 1), 0.46f, 0.54f, 0.12f, kRoundSegments);
    gong.cylinder(c - vec3(0, 0, 0.03f), vec3(0, 0, 1), 0.12f, 0.08f, 20); // the raised boss
    MeshBuilder cords = scene.mesh("gong_cords", "rope");
    for (float dx : {-0.35f, 0.35f})
        cords.beam(c + vec3(dx * 0.5f, 0.47f, 0), vec3(c.x + dx, kFloorY + 3.2f, c.z), 0.02f, 0.02f, vec3(0, 0, 1));
    MeshBuilder mallet = scene.mesh("gong_mallet", "light_wood");
    vec3 foot(c.x + 0.95f, kFloorY, c.z + 0.2f);
    mallet.cylinder(foot, glm::normalize(vec3(-0.1f, 1, 0)), 0.02f, 1.0f, kThinSegments);
    scene.mesh("gong_mallet_head", "cushion_cloth").cylinder(foot + vec3(-0.1f, 1.0f, 0), glm::normalize(vec3(-0.1f, 1, 0)), 0.07f, 0.14f, 14);
}

// ---- Low table with tea things, and cushions. ----
void buildSeating(SceneAssembler& scene)
{
    const vec3 t(9.3f, kFloorY, 11.2f);
    MeshBuilder table = scene.mesh("low_table", "dark_timber");
    table.box(t + vec3(-0.65f, 0.3f, -0.45f), t + vec3(0.65f, 0.36f, 0.45f));
    for (float dx : {-0.58f, 0.58f})
        for (float dz : {-0.38f, 0.38f})
            table.box(t + vec3(dx - 0.04f, 0.0f, dz - 0.04f), t + vec3(dx + 0.04f, 0.3f, dz + 0.04f));
    MeshBuilder kettle = scene.mesh("tea_kettle", "iron");
    kettle.lathe(t + vec3(-0.15f, 0.36f, 0), vec3(0, 1, 0),
                 {{0.09f, 0.0f}, {0.13f, 0.05f}, {0.14f, 0.1f}, {0.11f, 0.16f}, {0.05f, 0.19f}, {0.0f, 0.2f}}, 18, true);
    kettle.beam(t + vec3(-0.03f, 0.44f, 0), t + vec3(0.08f, 0.5f, 0), 0.03f, 0.03f, vec3(0, 0, 1));
    MeshBuilder cups = scene.mesh("tea_cups", "stone");
    for (float dz : {-0.22f, 0.22f})
        cups.lathe(t + vec3(0.25f, 0.36f, dz), vec3(0, 1, 0), {{0.03f, 0.0f}, {0.045f, 0.02f}, {0.05f, 0.08f}}, 14, true);
    // Flat square cushions (zabuton), slightly puffed.
    auto cushion = [&](MeshBuilder& m, vec3 centre, float turn) {
        Frame f = Frame::turned(centre, turn);
        m.box(Frame{f.point(0, 0.045f, 0), f.x, f.y, f.z}, vec3(0.3f, 0.045f, 0.32f));
        m.box(Frame{f.point(0, 0.1f, 0), f.x, f.y, f.z}, vec3(0.26f, 0.015f, 0.28f));
    };
    MeshBuilder tableCushions = scene.mesh("cushions_table", "cushion_cloth");
    cushion(tableCushions, t + vec3(-1.05f, 0, 0), 90.0f);
    cushion(tableCushions, t + vec3(1.05f, 0, 0), -90.0f);
    cushion(tableCushions, t + vec3(0, 0, -0.85f), 0.0f);
    // A row of cushions along the west wall where students kneel.
    MeshBuilder row = scene.mesh("cushions_row", "cushion_cloth");
    for (int i = 0; i < 6; ++i)
        cushion(row, vec3(-12.2f, kFloorY, 4.6f + 1.45f * i), 90.0f + (i % 2 ? 3.0f : -2.0f));
}

} // namespace

void buildFurniture(SceneAssembler& scene)
{
    buildDrum(scene);
    buildArmour(scene);
    buildSpearRack(scene);
    buildTrainingDummy(scene);
    buildScrollStand(scene);
    buildWeaponRack(scene);
    buildGong(scene);
    buildSeating(scene);
}
