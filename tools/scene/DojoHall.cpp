// The hall's shell below the roof: plank floor, the tatami area, plaster
// walls with dark timber posts and beams, shoji doors along both long walls
// and board doors in the back wall.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "scene/DojoLayout.h"
#include "scene/SceneAssembler.h"

using namespace dojo;
using glm::vec3;

namespace {

constexpr float kFloorThickness = 0.3f;
constexpr float kShojiTopY = 0.6f;       // top of the shoji openings (a tall door, 2.1 m)
constexpr float kHighWindowY0 = 9.3f;    // a band of high paper windows breaks up the tall walls
constexpr float kHighWindowY1 = 11.1f;
constexpr float kDoorKickRail = 0.12f;   // solid bottom rail of a shoji door
constexpr float kOpeningInset = 0.5f;    // plaster left beside a post in each bay
constexpr float kSillTopY = kFloorY + 0.15f;
constexpr float kBaseStoneHeight = 0.15f;
constexpr float kBeamProtrusion = 0.2f;  // wall beams stand this far out of the plaster
constexpr float kPanelWidth = 0.9f;      // one shoji panel
constexpr float kShojiFrame = 0.05f;
constexpr float kKumiko = 0.018f;        // the thin lattice bars
constexpr int kKumikoColumns = 2, kKumikoRows = 6;
constexpr float kMatGap = 0.01f, kMatHeight = 0.055f, kBorderWidth = 0.035f;

void buildFloor(SceneAssembler& scene)
{
    scene.mesh("hall_floor", "floor_planks")
        .box(vec3(-kHalfWidth, kFloorY - kFloorThickness, -kHalfLength), vec3(kHalfWidth, kFloorY, kHalfLength));

    MeshBuilder mats = scene.mesh("tatami_mats", "tatami");
    MeshBuilder borders = scene.mesh("tatami_borders", "tatami_border");
    for (int row = 0; row < kTatamiRows; ++row) {
        for (int column = 0; column < kTatamiColumns; ++column) {
            float x0 = kTatamiX0 + 1.8f * column + kMatGap, x1 = kTatamiX0 + 1.8f * (column + 1) - kMatGap;
            float z0 = kTatamiZ0 + 0.9f * row + kMatGap, z1 = kTatamiZ0 + 0.9f * (row + 1) - kMatGap;
            mats.box(vec3(x0, kFloorY, z0), vec3(x1, kFloorY + kMatHeight, z1), glm::vec2(0.37f * column, 0.61f * row));
            // The cloth borders run along the long sides of every mat.
            for (float z : {z0, z1 - kBorderWidth})
                borders.box(vec3(x0, kFloorY, z), vec3(x1, kFloorY + kMatHeight + 0.004f, z + kBorderWidth));
        }
    }
}

// Plaster of one long wall (x = side * 13.5), cut in every bay by a shoji
// door opening at the floor and a high window opening.
void buildSideWall(SceneAssembler& scene, float side)
{
    MeshBuilder plaster = scene.mesh("hall_walls", "plaster");
    float inner = side * kHalfWidth, outer = side * (kHalfWidth + kWallThickness);
    float xl = std::min(inner, outer), xh = std::max(inner, outer);
    plaster.box(vec3(xl, kShojiTopY, -kHalfLength), vec3(xh, kHighWindowY0, kHalfLength));
    plaster.box(vec3(xl, kHighWindowY1, -kHalfLength), vec3(xh, kEaveY, kHalfLength));
    for (auto band : {std::pair<float, float>{kFloorY, kShojiTopY}, {kHighWindowY0, kHighWindowY1}}) {
        for (size_t i = 0; i + 1 < std::size(kBayZ); ++i) {
            float z0 = kBayZ[i] + kOpeningInset;
            float prev = i == 0 ? -kHalfLength : kBayZ[i] - kOpeningInset;
            plaster.box(vec3(xl, band.first, prev), vec3(xh, band.second, z0));
        }
        plaster.box(vec3(xl, band.first, kHalfLength - kOpeningInset), vec3(xh, band.second, kHalfLength));
    }
}

// A row of shoji panels filling the opening between z0 and z1 (heights y0..y1) in a long wall.
void buildShoji(SceneAssembler& scene, float side, float z0, float z1, float y0, float y1, float kickRail)
{
    MeshBuilder frame = scene.mesh("hall_shoji_frames", "light_wood");
    MeshBuilder paper = scene.mesh("hall_shoji_paper", "shoji_paper");
    int panels = std::max(2, static_cast<int>(std::round((z1 - z0) / kPanelWidth)));
    float width = (z1 - z0) / panels;
    const int rows = std::max(2, static_cast<int>(std::round(kKumikoRows * (y1 - y0) / (kShojiTopY - kSillTopY))));
    for (int p = 0; p < panels; ++p) {
        // Panels run in two tracks, as sliding doors do.
        float x = side * (kHalfWidth + 0.09f + 0.06f * (p % 2));
        float a = z0 + width * p, b = a + width;
        float t = 0.025f;
        frame.box(vec3(x - t, y0, a), vec3(x + t, y1, a + kShojiFrame));
        frame.box(vec3(x - t, y0, b - kShojiFrame), vec3(x + t, y1, b));
        frame.box(vec3(x - t, y0, a), vec3(x + t, y0 + std::max(kickRail, kShojiFrame), b));
        frame.box(vec3(x - t, y1 - kShojiFrame, a), vec3(x + t, y1, b));
        float innerA = a + kShojiFrame, innerB = b - kShojiFrame;
        float innerY0 = y0 + std::max(kickRail, kShojiFrame), innerY1 = y1 - kShojiFrame;
        for (int c = 1; c <= kKumikoColumns; ++c) {
            float z = innerA + (innerB - innerA) * c / (kKumikoColumns + 1);
            frame.box(vec3(x - 0.012f, innerY0, z - kKumiko * 0.5f), vec3(x + 0.012f, innerY1, z + kKumiko * 0.5f));
        }
        for (int r = 1; r <= rows; ++r) {
            float y = innerY0 + (innerY1 - innerY0) * r / (rows + 1);
            frame.box(vec3(x - 0.012f, y - kKumiko * 0.5f, innerA), vec3(x + 0.012f, y + kKumiko * 0.5f, innerB));
        }
        // Wooden storm shutters (amado) close the opening outside, so the
        // translucent paper shows lit boards instead of the empty night.
        float shutterX = side * (kHalfWidth + kWallThickness + 0.04f);
        scene.mesh("hall_storm_shutters", "dark_timber")
            .box(vec3(shutterX - 0.03f, y0, a), vec3(shutterX + 0.03f, y1, b), glm::vec2(0.31f * p, 0.0f));
        // The paper is glued to the outer face of the lattice.
        float px = x + side * 0.014f;
        paper.doubleQuad(vec3(px, innerY0, side > 0 ? innerB : innerA), vec3(px, innerY0, side > 0 ? innerA : innerB),
                         vec3(px, innerY1, side > 0 ? innerA : innerB), vec3(px, innerY1, side > 0 ? innerB : innerA));
    }
}

void buildEndWall(SceneAssembler& scene, float side)
{
    // A pentagon up into the gable, whose top follows the roof's underside.
    float inner = side * kHalfLength;
    std::vector<vec3> gable = {vec3(-kHalfWidth - kWallThickness, kFloorY, inner),
                               vec3(kHalfWidth + kWallThickness, kFloorY, inner),
                               vec3(kHalfWidth + kWallThickness, roofUndersideY(kHalfWidth + kWallThickness), inner),
                               vec3(0.0f, kRidgeY, inner),
                               vec3(-kHalfWidth - kWallThickness, roofUndersideY(kHalfWidth + kWallThickness), inner)};
    scene.mesh("hall_walls", "plaster").prism(gable, vec3(0, 0, side * kWallThickness));
}

void buildFraming(SceneAssembler& scene)
{
    MeshBuilder timber = scene.mesh("hall_framing", "dark_timber");
    MeshBuilder stone = scene.mesh("hall_post_stones", "stone");
    const float h = kPostSize * 0.5f;
    auto post = [&](float x, float z, float topY) {
        stone.box(vec3(x - 0.28f, kFloorY, z - 0.28f), vec3(x + 0.28f, kFloorY + kBaseStoneHeight, z + 0.28f));
        timber.box(vec3(x - h, kFloorY + kBaseStoneHeight, z - h), vec3(x + h, topY, z + h));
    };
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (kHalfWidth - h);
        for (float z : kBayZ) {
            float zc = std::clamp(z, -kHalfLength + h, kHalfLength - h);
            post(x, zc, kEaveY);
        }
        for (float px : kEndWallPostX)
            post(px, side * (kHalfLength - h), roofUndersideY(px + (px > 0 ? -h : h)));
    }
    // Horizontal beams on the plaster: sill, the lintel over the shoji, a
    // middle rail and the eave plate.
    const float beamY[][2] = {{kFloorY, kSillTopY},
                              {kShojiTopY, kShojiTopY + 0.3f},
                              {6.0f, 6.3f},
                              {kHighWindowY0 - 0.25f, kHighWindowY0},
                              {kHighWindowY1, kHighWindowY1 + 0.25f},
                              {kEaveY - 0.4f, kEaveY}};
    for (float side : {-1.0f, 1.0f}) {
        for (const auto& y : beamY) {
            float x0 = side * kHalfWidth, x1 = side * (kHalfWidth - kBeamProtrusion);
            timber.box(vec3(std::min(x0, x1), y[0], -kHalfLength), vec3(std::max(x0, x1), y[1], kHalfLength));
            float z0 = side * kHalfLength, z1 = side * (kHalfLength - kBeamProtrusion);
            if (y[0] == kShojiTopY || y[1] == kHighWindowY0 || y[0] == kHighWindowY1)
                continue; // the end walls have no shoji
            timber.box(vec3(-kHalfWidth, y[0], std::min(z0, z1)), vec3(kHalfWidth, y[1], std::max(z0, z1)));
        }
    }
}

// Heavy board doors in the middle of the back wall (+z).
void buildBackDoors(SceneAssembler& scene)
{
    MeshBuilder doors = scene.mesh("hall_back_doors", "dark_timber");
    MeshBuilder fittings = scene.mesh("hall_door_fittings", "iron");
    const float z = kHalfLength - 0.06f;
    for (int leaf = 0; leaf < 2; ++leaf) {
        float x0 = -2.0f + 2.0f * leaf + 0.02f, x1 = x0 + 1.96f;
        doors.box(vec3(x0, kSillTopY, z - 0.06f), vec3(x1, 2.4f, z + 0.06f));
        for (float y : {-0.5f, 1.4f})
            doors.box(vec3(x0 + 0.05f, y, z - 0.12f), vec3(x1 - 0.05f, y + 0.14f, z - 0.06f));
        float handleX = leaf == 0 ? x1 - 0.25f : x0 + 0.25f;
        fittings.cylinder(vec3(handleX, 0.35f, z - 0.06f), vec3(0, 0, -1), 0.07f, 0.05f, 12);
    }
    doors.box(vec3(-2.3f, 2.4f, z - 0.14f), vec3(2.3f, 2.7f, z + 0.06f));
}

} // namespace

void buildHall(SceneAssembler& scene)
{
    buildFloor(scene);
    for (float side : {-1.0f, 1.0f}) {
        buildSideWall(scene, side);
        for (size_t i = 0; i + 1 < std::size(kBayZ); ++i) {
            float z0 = kBayZ[i] + kOpeningInset, z1 = kBayZ[i + 1] - kOpeningInset;
            buildShoji(scene, side, z0, z1, kSillTopY, kShojiTopY, kDoorKickRail);
            buildShoji(scene, side, z0, z1, kHighWindowY0, kHighWindowY1, 0.0f);
        }
        buildEndWall(scene, side);
    }
    buildFraming(scene);
    buildBackDoors(scene);
}
