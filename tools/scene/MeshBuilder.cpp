/*
 * Turns simple shapes into triangles appended to one mesh part, with normals and texture
 * coordinates measured in metres. Boxes and beams go through an oriented frame, round shapes
 * through the lathe, and prism sides through the quad. Faces add their own vertices instead of
 * sharing them, which keeps edges hard unless the lathe is told to smooth. Triangles wind
 * counter-clockwise seen from outside, and normals follow that winding, so the order of the points
 * passed in matters.
 */
#include "scene/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318531f;

// Two unit vectors that complete `axis` to a right-handed frame (e1 x e2 = axis).
void basisAround(glm::vec3 axis, glm::vec3& e1, glm::vec3& e2)
{
    // `axis` must have unit length. A nearly vertical axis would make the cross product with y
    // almost zero, so x takes over from 0.9 upwards. For axis (0, 1, 0) this gives e1 = (0, 0, 1)
    // and e2 = (1, 0, 0).
    glm::vec3 helper = std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    e1 = glm::normalize(glm::cross(helper, axis));
    e2 = glm::cross(axis, e1);
}

} // namespace

// A turn about the vertical that stays right-handed: at 90 degrees, x becomes (0, 0, -1) and z
// becomes (1, 0, 0).
Frame Frame::turned(glm::vec3 at, float degrees)
{
    float a = glm::radians(degrees);
    Frame f;
    f.origin = at;
    f.x = glm::vec3(std::cos(a), 0, -std::sin(a));
    f.y = glm::vec3(0, 1, 0);
    f.z = glm::vec3(std::sin(a), 0, std::cos(a));
    return f;
}

// z follows `axis` exactly; `side` is only a wish for x, since its part along z is removed. `axis`
// must not be zero.
Frame Frame::along(glm::vec3 at, glm::vec3 axis, glm::vec3 side)
{
    Frame f;
    f.origin = at;
    f.z = glm::normalize(axis);
    glm::vec3 x = side - glm::dot(side, f.z) * f.z;
    // `side` was parallel to the axis and nothing usable is left to normalise, so any
    // perpendicular direction serves.
    if (glm::length(x) < 1e-4f) {
        glm::vec3 e2;
        basisAround(f.z, x, e2);
    }
    f.x = glm::normalize(x);
    f.y = glm::cross(f.z, f.x);
    return f;
}

// Applies Rodrigues' rotation formula to the three axes. The origin is kept, so the frame spins in
// place.
Frame Frame::rotatedAbout(glm::vec3 localAxis, float degrees) const
{
    glm::vec3 k = glm::normalize(direction(localAxis));
    float a = glm::radians(degrees);
    auto rotate = [&](glm::vec3 v) {
        return v * std::cos(a) + glm::cross(k, v) * std::sin(a) + k * glm::dot(k, v) * (1 - std::cos(a));
    };
    Frame f = *this;
    f.x = rotate(x);
    f.y = rotate(y);
    f.z = rotate(z);
    return f;
}

MeshBuilder::MeshBuilder(MeshPart& target, float metresPerTile) : part(target), tile(metresPerTile) {}

uint32_t MeshBuilder::vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv)
{
    part.vertices.push_back({position, normal, uv});
    return static_cast<uint32_t>(part.vertices.size() - 1);
}

glm::vec2 MeshBuilder::planarUv(glm::vec3 p, glm::vec3 origin, glm::vec3 uAxis, glm::vec3 vAxis,
                                glm::vec2 uvStart) const
{
    glm::vec3 d = p - origin;
    return glm::vec2(glm::dot(d, uAxis), glm::dot(d, vAxis)) / tile + uvStart;
}

// Corners run counter-clockwise seen from the front, in one plane and convex. Texture u follows a
// to b, so the choice of first edge sets the grain direction; a and b must differ.
void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvStart)
{
    glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
    glm::vec3 u = glm::normalize(b - a);
    glm::vec3 v = glm::cross(n, u);
    uint32_t ia = vertex(a, n, planarUv(a, a, u, v, uvStart));
    uint32_t ib = vertex(b, n, planarUv(b, a, u, v, uvStart));
    uint32_t ic = vertex(c, n, planarUv(c, a, u, v, uvStart));
    uint32_t id = vertex(d, n, planarUv(d, a, u, v, uvStart));
    part.indices.insert(part.indices.end(), {ia, ib, ic, ia, ic, id});
}

// At s metres from a, the front has u = s / tile + uvStart.x and the back has exactly the negative
// of that, with the same v.
void MeshBuilder::doubleQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvStart)
{
    quad(a, b, c, d, uvStart);
    // The back face mirrors the texture so it reads the same way from behind.
    quad(b, a, d, c, glm::vec2(-uvStart.x - glm::length(b - a) / tile, uvStart.y));
}

// `half` holds half sizes along the frame's axes, which must be perpendicular unit vectors. Adds
// 24 vertices and 36 indices, four and six per face.
void MeshBuilder::box(const Frame& frame, glm::vec3 half, glm::vec2 uvStart)
{
    const glm::vec3 axes[3] = {frame.x, frame.y, frame.z};
    const float extent[3] = {half.x, half.y, half.z};
    for (int normalAxis = 0; normalAxis < 3; ++normalAxis) {
        int a1 = (normalAxis + 1) % 3;
        int a2 = (normalAxis + 2) % 3;
        // u takes the longer edge of the face, so wood grain runs lengthwise on a beam whichever
        // axis is longest.
        int uAxis = extent[a1] >= extent[a2] ? a1 : a2;
        for (int sign = -1; sign <= 1; sign += 2) {
            glm::vec3 n = axes[normalAxis] * static_cast<float>(sign);
            glm::vec3 u = axes[uAxis];
            // Deriving v from n keeps u x v = n for both signs, so the same corner order p0 to p3
            // faces outward on opposite sides.
            glm::vec3 v = glm::cross(n, u);
            int vAxis = uAxis == a1 ? a2 : a1;
            float hu = extent[uAxis];
            float hv = extent[vAxis];
            glm::vec3 centre = frame.origin + n * extent[normalAxis];
            glm::vec3 p0 = centre - hu * u - hv * v;
            glm::vec3 p1 = centre + hu * u - hv * v;
            glm::vec3 p2 = centre + hu * u + hv * v;
            glm::vec3 p3 = centre - hu * u + hv * v;
            uint32_t i0 = vertex(p0, n, planarUv(p0, frame.origin, u, v, uvStart));
            uint32_t i1 = vertex(p1, n, planarUv(p1, frame.origin, u, v, uvStart));
            uint32_t i2 = vertex(p2, n, planarUv(p2, frame.origin, u, v, uvStart));
            uint32_t i3 = vertex(p3, n, planarUv(p3, frame.origin, u, v, uvStart));
            part.indices.insert(part.indices.end(), {i0, i1, i2, i0, i2, i3});
        }
    }
}

// `low` must not exceed `high` on any axis, or a negative half size would turn faces inside out.
void MeshBuilder::box(glm::vec3 low, glm::vec3 high, glm::vec2 uvStart)
{
    Frame f;
    f.origin = (low + high) * 0.5f;
    // Shifting by the centre's position gives equal boxes in different places different parts of
    // the texture. With a 2 metre tile, a centre at (4, 1, 2) adds (3, 0.5).
    box(f, (high - low) * 0.5f, uvStart + glm::vec2(f.origin.x + f.origin.z, f.origin.y) / tile);
}

// `width` is measured towards `side`, `depth` across it, and the length lies on the frame's z. The
// end points must differ.
void MeshBuilder::beam(glm::vec3 from, glm::vec3 to, float width, float depth, glm::vec3 side, glm::vec2 uvStart)
{
    Frame f = Frame::along((from + to) * 0.5f, to - from, side);
    box(f, glm::vec3(width * 0.5f, depth * 0.5f, glm::length(to - from) * 0.5f), uvStart);
}

// Stretches the given uv range over the quad whatever its size, ignoring the tile: a gets `uvLow`
// and c gets `uvHigh`.
void MeshBuilder::texturedQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvLow,
                               glm::vec2 uvHigh)
{
    glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
    uint32_t ia = vertex(a, n, uvLow);
    uint32_t ib = vertex(b, n, {uvHigh.x, uvLow.y});
    uint32_t ic = vertex(c, n, uvHigh);
    uint32_t id = vertex(d, n, {uvLow.x, uvHigh.y});
    part.indices.insert(part.indices.end(), {ia, ib, ic, ia, ic, id});
}

void MeshBuilder::cylinder(glm::vec3 base, glm::vec3 axis, float radius, float length, int segments,
                           glm::vec2 uvStart)
{
    lathe(base, axis, {{radius, 0.0f}, {radius, length}}, segments, true, uvStart);
}

// Profile points are (radius, height along the axis), and at least two are needed. They must run
// upwards on an outer wall, because the direction of travel decides which side is outside.
void MeshBuilder::lathe(glm::vec3 base, glm::vec3 axis, const std::vector<glm::vec2>& profile, int segments,
                        bool smooth, glm::vec2 uvStart, bool caps)
{
    axis = glm::normalize(axis);
    glm::vec3 e1, e2;
    basisAround(axis, e1, e2);
    // The widest point sets the repeat count for the whole shape, so narrower parts squeeze the
    // texture. Radius 0.5 with a 1 metre tile gives 3.14, rounded to 3.
    float maxRadius = 0;
    for (auto p : profile)
        maxRadius = std::max(maxRadius, p.x);
    // A whole number of tiles around, so the texture closes on itself.
    float tilesAround = std::max(1.0f, std::round(kTwoPi * maxRadius / tile));

    auto at = [&](float angle, glm::vec2 p) {
        return base + axis * p.y + (e1 * std::cos(angle) + e2 * std::sin(angle)) * p.x;
    };
    auto radial = [&](float angle) { return e1 * std::cos(angle) + e2 * std::sin(angle); };

    size_t bands = profile.size() - 1;
    std::vector<glm::vec2> bandNormal(bands); // (radial, axial)
    for (size_t i = 0; i < bands; ++i) {
        glm::vec2 d = profile[i + 1] - profile[i];
        // Turns the step clockwise: going straight up (0, h) gives (1, 0), outward, and going
        // outward (r, 0) gives (0, -1), down. A step of no length falls back to outward.
        glm::vec2 n(d.y, -d.x);
        bandNormal[i] = glm::length(n) > 0 ? glm::normalize(n) : glm::vec2(1, 0);
    }
    // v grows with the distance travelled on the profile, not with height, so slanted bands are
    // not stretched.
    float along = 0;
    for (size_t i = 0; i < bands; ++i) {
        // Smoothing averages with the neighbouring band at shared edges only; the first and last
        // edges keep their own band's normal.
        glm::vec2 n0 = bandNormal[i], n1 = bandNormal[i];
        if (smooth && i > 0)
            n0 = glm::normalize(bandNormal[i - 1] + bandNormal[i]);
        if (smooth && i + 1 < bands)
            n1 = glm::normalize(bandNormal[i] + bandNormal[i + 1]);
        float bandLength = glm::length(profile[i + 1] - profile[i]);
        // The last segment ends at u = tilesAround instead of reusing the first vertices at 0,
        // which would run the texture backwards across the seam.
        for (int s = 0; s < segments; ++s) {
            float a0 = kTwoPi * s / segments;
            float a1 = kTwoPi * (s + 1) / segments;
            float u0 = tilesAround * s / segments + uvStart.x;
            float u1 = tilesAround * (s + 1) / segments + uvStart.x;
            float v0 = along / tile + uvStart.y;
            float v1 = (along + bandLength) / tile + uvStart.y;
            auto normalAt = [&](float angle, glm::vec2 n) { return radial(angle) * n.x + axis * n.y; };
            uint32_t i0 = vertex(at(a0, profile[i]), normalAt(a0, n0), {u0, v0});
            uint32_t i1 = vertex(at(a1, profile[i]), normalAt(a1, n0), {u1, v0});
            uint32_t i2 = vertex(at(a1, profile[i + 1]), normalAt(a1, n1), {u1, v1});
            uint32_t i3 = vertex(at(a0, profile[i + 1]), normalAt(a0, n1), {u0, v1});
            // A band that starts or ends on the axis is a fan: skip the
            // triangle that would have no area.
            if (profile[i].x > 0)
                part.indices.insert(part.indices.end(), {i0, i1, i2});
            if (profile[i + 1].x > 0)
                part.indices.insert(part.indices.end(), {i0, i2, i3});
        }
        along += bandLength;
    }

    // A fan with its own vertices, so the rim keeps a hard edge against the wall. The bottom
    // reverses the winding to face along -axis.
    auto cap = [&](glm::vec2 p, bool top) {
        glm::vec3 centre = base + axis * p.y;
        glm::vec3 n = top ? axis : -axis;
        uint32_t ic = vertex(centre, n, uvStart);
        for (int s = 0; s < segments; ++s) {
            float a0 = kTwoPi * s / segments;
            float a1 = kTwoPi * (s + 1) / segments;
            glm::vec3 q0 = at(a0, p), q1 = at(a1, p);
            glm::vec2 uv0 = planarUv(q0, centre, e1, e2, uvStart);
            glm::vec2 uv1 = planarUv(q1, centre, e1, e2, uvStart);
            uint32_t i0 = vertex(q0, n, uv0);
            uint32_t i1 = vertex(q1, n, uv1);
            if (top)
                part.indices.insert(part.indices.end(), {ic, i0, i1});
            else
                part.indices.insert(part.indices.end(), {ic, i1, i0});
        }
    };
    // Exact comparison: a loop counts as closed only if its last point repeats the first. Ends on
    // the axis have radius 0 and need no cap.
    bool closedLoop = profile.front() == profile.back();
    if (caps && !closedLoop && profile.front().x > 0)
        cap(profile.front(), false);
    if (caps && !closedLoop && profile.back().x > 0)
        cap(profile.back(), true);
}

void MeshBuilder::ring(glm::vec3 centre, glm::vec3 normal, float innerRadius, float outerRadius, float thickness,
                       int segments)
{
    // A closed loop of profile points, counter-clockwise in (radius, height):
    // the lathe gives every band its outward normal and needs no caps.
    float h = thickness * 0.5f;
    // Starts half the thickness below `centre`, so the ring is centred on it. The four bands face
    // down, outward, up and inward in turn, and smoothing is off to keep the edges square.
    lathe(centre - glm::normalize(normal) * h, normal,
          {{innerRadius, 0.0f}, {outerRadius, 0.0f}, {outerRadius, thickness}, {innerRadius, thickness},
           {innerRadius, 0.0f}},
          segments, false);
}

// Needs a flat, convex polygon of at least three points. The extrusion should be perpendicular to
// it, since its direction is used as the cap normal.
void MeshBuilder::prism(const std::vector<glm::vec3>& polygon, glm::vec3 extrusion, glm::vec2 uvStart)
{
    std::vector<glm::vec3> poly = polygon;
    glm::vec3 newell(0.0f);
    for (size_t i = 0; i < poly.size(); ++i) {
        glm::vec3 a = poly[i], b = poly[(i + 1) % poly.size()];
        newell += glm::cross(a, b);
    }
    // The sum of cross products points to the side from which the polygon runs counter-clockwise.
    // Callers may pass either order: the miniature shrine's roof triangle faces -x, is extruded to
    // +x, and so gets reversed here.
    if (glm::dot(newell, extrusion) < 0)
        std::reverse(poly.begin(), poly.end());
    glm::vec3 n = glm::normalize(extrusion);
    glm::vec3 u = glm::normalize(poly[1] - poly[0]);
    u = glm::normalize(u - glm::dot(u, n) * n);
    glm::vec3 v = glm::cross(n, u);

    // Caps as triangle fans (the polygon is convex).
    uint32_t first = static_cast<uint32_t>(part.vertices.size());
    for (auto p : poly)
        vertex(p + extrusion, n, planarUv(p, poly[0], u, v, uvStart));
    // n points give n - 2 triangles: four corners make (0, 1, 2) and (0, 2, 3). The second cap
    // swaps the last two indices to face the other way.
    for (uint32_t i = 1; i + 1 < poly.size(); ++i)
        part.indices.insert(part.indices.end(), {first, first + i, first + i + 1});
    first = static_cast<uint32_t>(part.vertices.size());
    for (auto p : poly)
        vertex(p, -n, planarUv(p, poly[0], u, v, uvStart));
    for (uint32_t i = 1; i + 1 < poly.size(); ++i)
        part.indices.insert(part.indices.end(), {first, first + i + 1, first + i});

    // With the polygon now counter-clockwise about the extrusion, each edge crossed with the
    // extrusion points outward, so the side quads need no further check.
    for (size_t i = 0; i < poly.size(); ++i) {
        glm::vec3 a = poly[i], b = poly[(i + 1) % poly.size()];
        quad(a, b, b + extrusion, a + extrusion, uvStart);
    }
}
