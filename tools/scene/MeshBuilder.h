#pragma once
// Appends closed solids and surfaces to a MeshPart. Texture coordinates are
// measured in world metres divided by the material's tile size, so a texture
// keeps its scale whatever the size of the part.

#include <vector>

#include "scene/MeshPart.h"

class MeshBuilder {
public:
    MeshBuilder(MeshPart& target, float metresPerTile);

    // Flat quad, corners counter-clockwise seen from the front. u runs along
    // a->b, v along a->d, starting at uvStart (in tiles).
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvStart = glm::vec2(0.0f));
    // The same quad seen from both sides (for thin paper, cloth and the like).
    void doubleQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvStart = glm::vec2(0.0f));

    // Closed box of half extents `half` in `frame`. The texture's u follows the
    // longest in-plane axis of every face, so wood grain runs along a beam.
    void box(const Frame& frame, glm::vec3 half, glm::vec2 uvStart = glm::vec2(0.0f));
    // Axis-aligned box between two corners.
    void box(glm::vec3 low, glm::vec3 high, glm::vec2 uvStart = glm::vec2(0.0f));
    // Beam of cross-section width x depth from `from` to `to`; `side` picks
    // the direction of the width.
    void beam(glm::vec3 from, glm::vec3 to, float width, float depth, glm::vec3 side, glm::vec2 uvStart = glm::vec2(0.0f));

    // Quad with explicit texture coordinates: a gets uvLow, c gets uvHigh
    // (for pictures that map once onto a surface, like a scroll).
    void texturedQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvLow, glm::vec2 uvHigh);

    // Closed cylinder (capped) from `base` along unit `axis`.
    void cylinder(glm::vec3 base, glm::vec3 axis, float radius, float length, int segments,
                  glm::vec2 uvStart = glm::vec2(0.0f));
    // Surface of revolution around `axis` through `base`; profile points are
    // (radius, height) from bottom to top. Ends with radius > 0 get flat caps
    // (unless `caps` is false, for open shells like a paper lantern), so the
    // solid is closed. `smooth` shares normals between profile rows.
    void lathe(glm::vec3 base, glm::vec3 axis, const std::vector<glm::vec2>& profile, int segments, bool smooth,
               glm::vec2 uvStart = glm::vec2(0.0f), bool caps = true);
    // Flat ring (annulus) facing `normal`, closed into a thin solid of `thickness`.
    void ring(glm::vec3 centre, glm::vec3 normal, float innerRadius, float outerRadius, float thickness, int segments);
    // Closed prism: a convex polygon (counter-clockwise seen from the side the
    // extrusion leaves) swept along `extrusion`.
    void prism(const std::vector<glm::vec3>& polygon, glm::vec3 extrusion, glm::vec2 uvStart = glm::vec2(0.0f));

private:
    uint32_t vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
    glm::vec2 planarUv(glm::vec3 p, glm::vec3 origin, glm::vec3 uAxis, glm::vec3 vAxis, glm::vec2 uvStart) const;

    MeshPart& part;
    float tile;
};
