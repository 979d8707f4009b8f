// Writes three models to try --scene with, as Wavefront OBJ with their MTL
// files, into a folder:
//   gear.obj     a machined spur gear 0.1 units across: teeth, a recessed web
//                with five windows, a hub with a bore and four countersunk
//                bolt holes, bevelled edges; flat faces keep their own normals
//   knot.obj     a trefoil knot of a bulging, slightly lumpy tube, about
//                2 units across, smooth normals
//   terrain.obj  a round valley 4000 units across on a block of earth, hills
//                at its back, a few gable-roofed halls and a tower on a
//                terrace; the ground carries texture coordinates and
//                terrain_fields.png (fields, hedges, a river, a road, woods,
//                rock and snow), painted from the same heights
// The gear and the knot stand facing the fitted orbit's early views and the
// key light (see camera/FittedView.h, lights/LightRig.h).
// Usage: ombral-sample-models FOLDER   (created if missing)
// Everything is computed from fixed numbers, so two runs give the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "common/Image.h"
#include "common/Noise.h"
#include "common/Rng.h"

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float twoPi = 2.0f * pi;

// ---------------------------------------------------------------------------
// Meshes and their files

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshGroup {
    std::string name;
    std::string material;
    bool textured = false;
    std::vector<MeshVertex> vertices;
    std::vector<glm::uvec3> triangles;

    std::uint32_t add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv = glm::vec2(0.0f))
    {
        vertices.push_back({position, normal, uv});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }

    // A triangle wound so that it faces `facing` (counter-clockwise seen
    // from that side); one without area is left out.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& facing)
    {
        const glm::vec3 cross = glm::cross(vertices[b].position - vertices[a].position,
                                           vertices[c].position - vertices[a].position);
        if (cross == glm::vec3(0.0f))
            return;
        if (glm::dot(cross, facing) < 0.0f)
            std::swap(b, c);
        triangles.push_back({a, b, c});
    }
};

struct Material {
    std::string name;
    glm::vec3 diffuse;
    glm::vec3 specular;
    float shininess;
    std::string diffuseMap; // empty: none
};

std::size_t triangleCount(const std::vector<MeshGroup>& groups)
{
    std::size_t count = 0;
    for (const MeshGroup& group : groups)
        count += group.triangles.size();
    return count;
}

bool writeMtl(const std::string& path, const std::vector<Material>& materials)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf(file, "# ombral sample model materials\n");
    for (const Material& m : materials) {
        std::fprintf(file, "\nnewmtl %s\n", m.name.c_str());
        std::fprintf(file, "Ka 0 0 0\n");
        std::fprintf(file, "Kd %.3f %.3f %.3f\n", m.diffuse.r, m.diffuse.g, m.diffuse.b);
        std::fprintf(file, "Ks %.3f %.3f %.3f\n", m.specular.r, m.specular.g, m.specular.b);
        std::fprintf(file, "Ns %.1f\n", m.shininess);
        std::fprintf(file, "d 1\nillum 2\n");
        if (!m.diffuseMap.empty())
            std::fprintf(file, "map_Kd %s\n", m.diffuseMap.c_str());
    }
    return std::fclose(file) == 0;
}

// One object per group, each with its own vertices; positions with six
// significant digits, enough for a 0.1-unit part and a 4000-unit valley.
bool writeObj(const std::string& path, const std::string& mtlName, const std::vector<MeshGroup>& groups)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf(file, "# ombral sample model: %zu triangles\nmtllib %s\n", triangleCount(groups),
                 mtlName.c_str());
    std::size_t base = 1;
    for (const MeshGroup& group : groups) {
        std::fprintf(file, "\no %s\n", group.name.c_str());
        for (const MeshVertex& v : group.vertices)
            std::fprintf(file, "v %.6g %.6g %.6g\n", v.position.x, v.position.y, v.position.z);
        if (group.textured)
            for (const MeshVertex& v : group.vertices)
                std::fprintf(file, "vt %.5f %.5f\n", v.uv.x, v.uv.y);
        for (const MeshVertex& v : group.vertices) {
            const glm::vec3 n = glm::normalize(v.normal);
            std::fprintf(file, "vn %.4f %.4f %.4f\n", n.x + 0.0f, n.y + 0.0f, n.z + 0.0f);
        }
        std::fprintf(file, "usemtl %s\ns off\n", group.material.c_str());
        for (const glm::uvec3& t : group.triangles) {
            const std::size_t a = base + t.x, b = base + t.y, c = base + t.z;
            if (group.textured)
                std::fprintf(file, "f %zu/%zu/%zu %zu/%zu/%zu %zu/%zu/%zu\n", a, a, a, b, b, b, c, c, c);
            else
                std::fprintf(file, "f %zu//%zu %zu//%zu %zu//%zu\n", a, a, b, b, c, c);
        }
        base += group.vertices.size();
    }
    return std::fclose(file) == 0;
}

// Area-weighted normals from the triangles, for a mesh whose vertices are
// shared across its smooth surface.
void smoothNormals(MeshGroup& group)
{
    for (MeshVertex& v : group.vertices)
        v.normal = glm::vec3(0.0f);
    for (const glm::uvec3& t : group.triangles) {
        const glm::vec3 n = glm::cross(group.vertices[t.y].position - group.vertices[t.x].position,
                                       group.vertices[t.z].position - group.vertices[t.x].position);
        group.vertices[t.x].normal += n;
        group.vertices[t.y].normal += n;
        group.vertices[t.z].normal += n;
    }
    for (MeshVertex& v : group.vertices)
        v.normal = glm::normalize(v.normal);
}

// ---------------------------------------------------------------------------
// Outlines in the ground plane and the surfaces between them. A loop is a
// closed outline (x, z), counter-clockwise in the sense of atan2(z, x); Y is up.

using Loop = std::vector<glm::vec2>;
using Ring = std::vector<glm::vec3>;

glm::vec2 polar(float angle, float radius, const glm::vec2& centre = glm::vec2(0.0f))
{
    return centre + radius * glm::vec2(std::cos(angle), std::sin(angle));
}

Loop circle(const glm::vec2& centre, float radius, int count)
{
    Loop loop;
    for (int i = 0; i < count; ++i)
        loop.push_back(polar(twoPi * static_cast<float>(i) / static_cast<float>(count), radius, centre));
    return loop;
}

Ring lift(const Loop& loop, float y)
{
    Ring ring;
    for (const glm::vec2& p : loop)
        ring.push_back({p.x, y, p.y});
    return ring;
}

// The loop moved inwards by `distance` along each corner's mitre.
Loop inset(const Loop& loop, float distance)
{
    const std::size_t n = loop.size();
    Loop moved(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 previous = loop[(i + n - 1) % n];
        const glm::vec2 next = loop[(i + 1) % n];
        const glm::vec2 in = glm::normalize(loop[i] - previous);
        const glm::vec2 out = glm::normalize(next - loop[i]);
        const glm::vec2 normalIn(in.y, -in.x);
        const glm::vec2 normalOut(out.y, -out.x);
        const float spread = std::max(1.0f + glm::dot(normalIn, normalOut), 0.3f);
        moved[i] = loop[i] - distance * (normalIn + normalOut) / spread;
    }
    return moved;
}

// The band between two rings of equal length (a wall, a bevel). Each strip
// between neighbouring points is flat; where two strips meet at less than
// `creaseDegrees` their normals are shared (a curved wall), otherwise each
// keeps its own (a crease). The normals face away from the loop's inside,
// or towards it with `facingIn` (the wall of a hole).
void band(MeshGroup& mesh, const Ring& upper, const Ring& lower, bool facingIn, float creaseDegrees = 35.0f)
{
    const std::size_t n = upper.size();
    std::vector<glm::vec3> strip(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const glm::vec3 along = (upper[j] - upper[i]) + (lower[j] - lower[i]);
        const glm::vec3 across = (lower[i] + lower[j]) - (upper[i] + upper[j]);
        strip[i] = glm::normalize(glm::cross(along, across)) * (facingIn ? -1.0f : 1.0f);
    }
    const float smooth = std::cos(glm::radians(creaseDegrees));
    auto shared = [&](std::size_t a, std::size_t b, std::size_t own) {
        return glm::dot(strip[a], strip[b]) >= smooth ? glm::normalize(strip[a] + strip[b]) : strip[own];
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const std::size_t h = (i + n - 1) % n;
        const glm::vec3 start = shared(h, i, i);
        const glm::vec3 end = shared(i, j, i);
        const std::uint32_t a = mesh.add(upper[i], start);
        const std::uint32_t b = mesh.add(upper[j], end);
        const std::uint32_t c = mesh.add(lower[j], end);
        const std::uint32_t d = mesh.add(lower[i], start);
        mesh.triangle(a, b, c, strip[i]);
        mesh.triangle(a, c, d, strip[i]);
    }
}

// The flat face at height y between two loops around a common centre (an
// annulus, or an outline around a hole), both seen from the centre as
// turning the same way: triangles zip the loops together in order of angle.
void zipFace(MeshGroup& mesh, const Loop& first, const Loop& second, const glm::vec2& centre, float y,
             const glm::vec3& normal)
{
    struct Walk {
        std::vector<std::uint32_t> index;
        std::vector<float> angle;
    };
    auto walk = [&](const Loop& loop) {
        const std::size_t n = loop.size();
        std::vector<float> angles(n);
        std::size_t start = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec2 d = loop[i] - centre;
            angles[i] = std::atan2(d.y, d.x);
            if (angles[i] < 0.0f)
                angles[i] += twoPi;
            if (angles[i] < angles[start])
                start = i;
        }
        Walk w;
        float previous = -1.0f;
        for (std::size_t k = 0; k <= n; ++k) {
            const std::size_t i = (start + k) % n;
            float a = angles[i];
            while (a < previous)
                a += twoPi;
            if (k == n)
                a = w.angle.front() + twoPi;
            w.angle.push_back(a);
            w.index.push_back(k == n ? w.index.front() : mesh.add({loop[i].x, y, loop[i].y}, normal));
            previous = a;
        }
        return w;
    };
    const Walk a = walk(first);
    const Walk b = walk(second);
    const std::size_t na = a.index.size() - 1;
    const std::size_t nb = b.index.size() - 1;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < na || j < nb) {
        const bool advanceFirst = j == nb || (i < na && a.angle[i + 1] <= b.angle[j + 1]);
        if (advanceFirst) {
            mesh.triangle(a.index[i], a.index[i + 1], b.index[j], normal);
            ++i;
        } else {
            mesh.triangle(a.index[i], b.index[j + 1], b.index[j], normal);
            ++j;
        }
    }
}

// A copy of the mesh mirrored through y = 0, wound and lit the other way.
void appendMirror(MeshGroup& mesh, const MeshGroup& half)
{
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (MeshVertex v : half.vertices) {
        v.position.y = -v.position.y;
        v.normal.y = -v.normal.y;
        mesh.vertices.push_back(v);
    }
    for (const glm::uvec3& t : half.triangles)
        mesh.triangles.push_back({base + t.x, base + t.z, base + t.y});
}

// Turns the mesh about the origin: tilted by `tiltDegrees` about X, then
// turned by `headingDegrees` about Y.
void orient(MeshGroup& mesh, float tiltDegrees, float headingDegrees)
{
    const float a = glm::radians(tiltDegrees);
    const float b = glm::radians(headingDegrees);
    const glm::mat3 tilt(1.0f, 0.0f, 0.0f, 0.0f, std::cos(a), std::sin(a), 0.0f, -std::sin(a), std::cos(a));
    const glm::mat3 heading(std::cos(b), 0.0f, -std::sin(b), 0.0f, 1.0f, 0.0f, std::sin(b), 0.0f, std::cos(b));
    const glm::mat3 turn = heading * tilt;
    for (MeshVertex& v : mesh.vertices) {
        v.position = turn * v.position;
        v.normal = turn * v.normal;
    }
}

void appendMesh(MeshGroup& mesh, const MeshGroup& part)
{
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), part.vertices.begin(), part.vertices.end());
    for (const glm::uvec3& t : part.triangles)
        mesh.triangles.push_back(t + glm::uvec3(base));
}

// ---------------------------------------------------------------------------
// The gear: 0.1 units across, built lying flat with its axis along Y, then
// stood up.

namespace gear {

constexpr int teeth = 20;
constexpr float tipRadius = 0.050f;
constexpr float rootRadius = 0.0435f;
constexpr float rootHalfAngle = 5.2f * pi / 180.0f;
constexpr float tipHalfAngle = 2.6f * pi / 180.0f;
constexpr float rimInnerRadius = 0.036f;
constexpr float hubRadius = 0.016f;
constexpr float boreRadius = 0.0055f;
constexpr float boltCircleRadius = 0.0108f;
constexpr float boltRadius = 0.0016f;
constexpr float countersink = 0.0005f;
constexpr float rimHalfHeight = 0.005f;
constexpr float webHalfHeight = 0.002f;
constexpr float hubHalfHeight = 0.008f;
constexpr float bevel = 0.0006f;
constexpr int windows = 5;
constexpr float windowRadius = 0.026f;
constexpr float windowHalfDepth = 0.0058f;
constexpr float windowHalfAngle = 23.0f * pi / 180.0f;
constexpr int bolts = 4;
// Points around the rim, hub and bore circles: multiples of the window
// and bolt counts, so that sectors start on points of every circle.
constexpr int rimPoints = 240;
constexpr int hubPoints = 160;
constexpr int borePoints = 64;
constexpr int radialSteps = 10;
constexpr int holePoints = 40;
constexpr int windowPoints = 72;

Loop toothOutline()
{
    Loop loop;
    const float pitch = twoPi / teeth;
    auto add = [&](float angle, float radius) { loop.push_back(polar(angle, radius)); };
    for (int k = 0; k < teeth; ++k) {
        const float centre = pitch * static_cast<float>(k);
        const float gapHalf = pitch * 0.5f;
        // Root arc into the tooth, the flank up (bulging a little, as an
        // involute does), the tip, the flank down, the root arc out.
        for (int s = 0; s < 2; ++s)
            add(centre - gapHalf + (gapHalf - rootHalfAngle) * s / 2.0f, rootRadius);
        constexpr int flankSteps = 4;
        for (int s = 0; s < flankSteps; ++s) {
            const float t = static_cast<float>(s) / flankSteps;
            add(centre - (rootHalfAngle + (tipHalfAngle - rootHalfAngle) * std::pow(t, 1.5f)),
                rootRadius + (tipRadius - rootRadius) * t);
        }
        constexpr int tipSteps = 4;
        for (int s = 0; s < tipSteps; ++s)
            add(centre - tipHalfAngle + 2.0f * tipHalfAngle * s / tipSteps, tipRadius);
        for (int s = 0; s < flankSteps; ++s) {
            const float t = 1.0f - static_cast<float>(s) / flankSteps;
            add(centre + (rootHalfAngle + (tipHalfAngle - rootHalfAngle) * std::pow(t, 1.5f)),
                rootRadius + (tipRadius - rootRadius) * t);
        }
        for (int s = 0; s < 2; ++s)
            add(centre + rootHalfAngle + (gapHalf - rootHalfAngle) * s / 2.0f, rootRadius);
    }
    return loop;
}

// A window through the web: a rounded box in (radius, angle).
Loop windowOutline(float centreAngle)
{
    Loop loop;
    constexpr float roundness = 2.0f / 5.0f; // superellipse of order 5
    for (int i = 0; i < windowPoints; ++i) {
        const float phi = twoPi * static_cast<float>(i) / windowPoints;
        const float c = std::cos(phi);
        const float s = std::sin(phi);
        const float radial = std::copysign(std::pow(std::fabs(c), roundness), c);
        const float angular = std::copysign(std::pow(std::fabs(s), roundness), s);
        loop.push_back(polar(centreAngle + windowHalfAngle * angular, windowRadius + windowHalfDepth * radial));
    }
    return loop;
}

// The outline of an annular sector: outer arc out, radial edge in, inner
// arc back, radial edge out; arcs on the points of the given circles.
Loop sectorOutline(float fromAngle, float toAngle, float outer, int outerSteps, float inner, int innerSteps)
{
    Loop loop;
    for (int s = 0; s <= outerSteps; ++s)
        loop.push_back(polar(fromAngle + (toAngle - fromAngle) * s / outerSteps, outer));
    for (int s = 1; s < radialSteps; ++s)
        loop.push_back(polar(toAngle, outer + (inner - outer) * s / radialSteps));
    for (int s = innerSteps; s >= 0; --s)
        loop.push_back(polar(fromAngle + (toAngle - fromAngle) * s / innerSteps, inner));
    for (int s = 1; s < radialSteps; ++s)
        loop.push_back(polar(fromAngle, inner + (outer - inner) * s / radialSteps));
    return loop;
}

MeshGroup build()
{
    const glm::vec2 origin(0.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    MeshGroup top; // the upper half's faces, mirrored for the lower half
    MeshGroup through; // walls that run from top to bottom

    // Teeth and rim.
    const Loop outline = toothOutline();
    const Loop outlineInset = inset(outline, bevel);
    const Loop rimInner = circle(origin, rimInnerRadius, rimPoints);
    const Loop rimInnerInset = circle(origin, rimInnerRadius + bevel, rimPoints);
    zipFace(top, outlineInset, rimInnerInset, origin, rimHalfHeight, up);
    band(top, lift(outlineInset, rimHalfHeight), lift(outline, rimHalfHeight - bevel), false);
    band(through, lift(outline, rimHalfHeight - bevel), lift(outline, -(rimHalfHeight - bevel)), false);
    band(top, lift(rimInnerInset, rimHalfHeight), lift(rimInner, rimHalfHeight - bevel), true);
    band(top, lift(rimInner, rimHalfHeight - bevel), lift(rimInner, webHalfHeight), true);

    // The web between rim and hub, with its windows.
    const float slot = twoPi / windows;
    for (int k = 0; k < windows; ++k) {
        const float from = slot * static_cast<float>(k);
        const Loop sector = sectorOutline(from, from + slot, rimInnerRadius, rimPoints / windows, hubRadius,
                                          hubPoints / windows);
        const Loop window = windowOutline(from + slot * 0.5f);
        zipFace(top, sector, window, polar(from + slot * 0.5f, windowRadius), webHalfHeight, up);
        band(through, lift(window, webHalfHeight), lift(window, -webHalfHeight), true);
    }

    // The hub standing out of the web on both sides.
    const Loop hub = circle(origin, hubRadius, hubPoints);
    const Loop hubInset = circle(origin, hubRadius - bevel, hubPoints);
    band(top, lift(hub, hubHalfHeight - bevel), lift(hub, webHalfHeight), false);
    band(top, lift(hubInset, hubHalfHeight), lift(hub, hubHalfHeight - bevel), false);

    // The hub's face around the bore, one sector per bolt hole; the holes
    // are countersunk.
    const float quarter = twoPi / bolts;
    for (int k = 0; k < bolts; ++k) {
        const float from = quarter * static_cast<float>(k);
        const Loop sector = sectorOutline(from, from + quarter, hubRadius - bevel, hubPoints / bolts,
                                          boreRadius + bevel, borePoints / bolts);
        const glm::vec2 centre = polar(from + quarter * 0.5f, boltCircleRadius);
        const Loop sunk = circle(centre, boltRadius + countersink, holePoints);
        const Loop hole = circle(centre, boltRadius, holePoints);
        zipFace(top, sector, sunk, centre, hubHalfHeight, up);
        band(top, lift(sunk, hubHalfHeight), lift(hole, hubHalfHeight - countersink), true);
        band(through, lift(hole, hubHalfHeight - countersink), lift(hole, -(hubHalfHeight - countersink)), true);
    }

    // The bore, bevelled at both ends.
    const Loop bore = circle(origin, boreRadius, borePoints);
    const Loop boreInset = circle(origin, boreRadius + bevel, borePoints);
    band(top, lift(boreInset, hubHalfHeight), lift(bore, hubHalfHeight - bevel), true);
    band(through, lift(bore, hubHalfHeight - bevel), lift(bore, -(hubHalfHeight - bevel)), true);

    MeshGroup part;
    part.name = "gear";
    part.material = "steel";
    appendMesh(part, top);
    appendMirror(part, top);
    appendMesh(part, through);
    // Stood up and leaning back, its face towards the fitted orbit's
    // early views and the key light: a gear lying flat fills only a thin
    // ellipse of its bounding sphere's image.
    orient(part, 65.0f, 50.0f);
    return part;
}

} // namespace gear

// ---------------------------------------------------------------------------
// The knot: a (2, 3) torus knot, a tube that swells and narrows with a
// little lumpy noise on it.

namespace knot {

constexpr int along = 480;
constexpr int around = 48;
constexpr float majorRadius = 0.62f;
constexpr float minorRadius = 0.30f;
constexpr float lift = 1.35f;      // stretch along the axis: strands cross further apart
constexpr float tubeRadius = 0.15f;
constexpr float swell = 0.28f;     // share the tube's radius grows and shrinks by
constexpr float lumps = 0.022f;    // noise displacement, in units

glm::vec3 curve(float t)
{
    const float ring = majorRadius + minorRadius * std::cos(3.0f * t);
    return {ring * std::cos(2.0f * t), lift * minorRadius * std::sin(3.0f * t), ring * std::sin(2.0f * t)};
}

// Smooth value noise in 3D, about -1..1.
float latticeValue(int x, int y, int z)
{
    return hashUnit(x * 73856093 ^ z * 19349663, y, 0x6b6e6f74u) * 2.0f - 1.0f;
}

float valueNoise(const glm::vec3& p)
{
    const glm::vec3 cell = glm::floor(p);
    const glm::vec3 f = p - cell;
    const glm::vec3 w = f * f * (3.0f - 2.0f * f);
    const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y), z = static_cast<int>(cell.z);
    float value = 0.0f;
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                value += latticeValue(x + dx, y + dy, z + dz) * (dx ? w.x : 1.0f - w.x) * (dy ? w.y : 1.0f - w.y)
                         * (dz ? w.z : 1.0f - w.z);
    return value;
}

MeshGroup build()
{
    // A frame carried along the curve without turning about it, the
    // twist it gathers over the loop spread evenly back out.
    std::vector<glm::vec3> centre(along), tangent(along), normal(along);
    for (int i = 0; i < along; ++i)
        centre[i] = curve(twoPi * static_cast<float>(i) / along);
    for (int i = 0; i < along; ++i)
        tangent[i] = glm::normalize(centre[(i + 1) % along] - centre[(i + along - 1) % along]);
    auto carry = [](const glm::vec3& n, const glm::vec3& t) { return glm::normalize(n - t * glm::dot(n, t)); };
    normal[0] = carry(glm::vec3(0.0f, 1.0f, 0.0f), tangent[0]);
    for (int i = 1; i < along; ++i)
        normal[i] = carry(normal[i - 1], tangent[i]);
    const glm::vec3 back = carry(normal[along - 1], tangent[0]);
    const float twist = std::atan2(glm::dot(glm::cross(normal[0], back), tangent[0]), glm::dot(normal[0], back));
    for (int i = 0; i < along; ++i) {
        const float turn = -twist * static_cast<float>(i) / along;
        const glm::vec3 b = glm::cross(tangent[i], normal[i]);
        normal[i] = std::cos(turn) * normal[i] + std::sin(turn) * b;
    }

    MeshGroup tube;
    tube.name = "knot";
    tube.material = "clay";
    for (int i = 0; i < along; ++i) {
        const float t = twoPi * static_cast<float>(i) / along;
        const float radius = tubeRadius * (1.0f + swell * std::sin(5.0f * t + 0.7f));
        const glm::vec3 binormal = glm::cross(tangent[i], normal[i]);
        for (int j = 0; j < around; ++j) {
            const float v = twoPi * static_cast<float>(j) / around;
            const glm::vec3 out = std::cos(v) * normal[i] + std::sin(v) * binormal;
            const glm::vec3 surface = centre[i] + out * radius;
            const float bump = 0.65f * valueNoise(surface * 3.2f + 11.0f) + 0.35f * valueNoise(surface * 7.0f + 5.0f);
            tube.add(surface + out * (lumps * bump), out);
        }
    }
    auto index = [](int i, int j) {
        return static_cast<std::uint32_t>(((i + along) % along) * around + (j + around) % around);
    };
    for (int i = 0; i < along; ++i)
        for (int j = 0; j < around; ++j) {
            const glm::vec3 out = tube.vertices[index(i, j)].normal;
            tube.triangle(index(i, j), index(i + 1, j), index(i + 1, j + 1), out);
            tube.triangle(index(i, j), index(i + 1, j + 1), index(i, j + 1), out);
        }
    smoothNormals(tube);
    // Stood up facing the fitted orbit's early views, like the gear.
    orient(tube, 65.0f, 80.0f);
    return tube;
}

// The closest two points of the tube's centre line that are not neighbours
// along it, less both radii at their widest: the gap between strands.
float narrowestGap()
{
    float closest = 1e9f;
    for (int i = 0; i < along; i += 2)
        for (int j = i + along / 8; j < i + along - along / 8; j += 2)
            closest = std::min(closest, glm::length(curve(twoPi * i / along) - curve(twoPi * (j % along) / along)));
    return closest - 2.0f * (tubeRadius * (1.0f + swell) + lumps);
}

} // namespace knot

// ---------------------------------------------------------------------------
// The valley: a heightfield 4000 units across, round, on a block of earth,
// with its buildings, and the texture of its fields.

namespace valley {

constexpr float size = 4000.0f;
constexpr int cells = 150;
constexpr float baseDepth = -320.0f; // the block's underside
constexpr int textureSize = 1024;
const glm::vec2 village(380.0f, 180.0f);
constexpr float villageRadius = 600.0f;
constexpr float villageHeight = 30.0f;

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The river's centre line: x as a function of z, winding from north to
// south through the valley east of the village.
float riverX(float z)
{
    return 1050.0f + 160.0f * std::sin(z * 0.0021f + 0.6f) + 60.0f * std::sin(z * 0.0057f + 2.0f);
}

float riverDistance(const glm::vec2& p)
{
    return std::fabs(p.x - riverX(p.y));
}

// The road: out of the village to the east, across the river and on
// along the valley to the south-east.
float roadDistance(const glm::vec2& p)
{
    const float slope = 0.45f;
    const float z = village.y + slope * (p.x - village.x) + 120.0f * std::sin((p.x - village.x) * 0.0016f);
    return p.x < village.x ? 1e9f : std::fabs(p.y - z) / std::sqrt(1.0f + slope * slope);
}

float height(const glm::vec2& p)
{
    const float u = p.x / size + 0.5f;
    const float v = p.y / size + 0.5f;
    const float rolling = tileFbm(0.1f + 0.75f * u, 0.2f + 0.75f * v, 4, 4, 4, 0.45f, 0x76616cu);
    const float ridges = 1.0f - std::fabs(2.0f * tileFbm(0.3f + 0.6f * u, 0.5f + 0.6f * v, 5, 5, 4, 0.45f, 0x68696cu) - 1.0f);
    // Hills rise to the west (negative x) and a little to the north
    // (negative z): the back of the fitted orbit's early views.
    const float west = smoothstep(0.55f, 0.08f, u);
    const float north = 0.6f * smoothstep(0.4f, 0.0f, v) * smoothstep(0.8f, 0.45f, u);
    const float hills = std::max(west, north);
    float h = 140.0f * (rolling - 0.45f) + hills * (180.0f + 900.0f * ridges * ridges);
    // The village sits on a level terrace; the river cuts a shallow bed.
    const float terrace = 1.0f - smoothstep(villageRadius * 0.7f, villageRadius * 1.6f, glm::length(p - village));
    h = h + (villageHeight - h) * terrace;
    h -= 22.0f * (1.0f - smoothstep(25.0f, 90.0f, riverDistance(p)));
    return h;
}

glm::vec3 slopeNormal(const glm::vec2& p)
{
    constexpr float step = 12.0f;
    const float dx = height(p + glm::vec2(step, 0.0f)) - height(p - glm::vec2(step, 0.0f));
    const float dz = height(p + glm::vec2(0.0f, step)) - height(p - glm::vec2(0.0f, step));
    return glm::normalize(glm::vec3(-dx, 2.0f * step, -dz));
}

glm::vec2 uvOf(const glm::vec2& p)
{
    // OBJ counts v from the image's bottom row.
    return {p.x / size + 0.5f, 0.5f - p.y / size};
}

glm::vec3 mix(const glm::vec3& a, const glm::vec3& b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Fields on a grid turned a little from the axes, each cell split once
// into two fields of their own crop; hedges along every border.
glm::vec3 fieldColour(const glm::vec2& p)
{
    const float turn = 0.29f;
    const glm::vec2 q(std::cos(turn) * p.x + std::sin(turn) * p.y, -std::sin(turn) * p.x + std::cos(turn) * p.y);
    const glm::vec2 cellSize(300.0f, 210.0f);
    const glm::vec2 cellPos = q / cellSize;
    const int cx = static_cast<int>(std::floor(cellPos.x));
    const int cz = static_cast<int>(std::floor(cellPos.y));
    const glm::vec2 local = cellPos - glm::floor(cellPos);
    const bool splitAlongX = hashUnit(cx, cz, 11u) < 0.5f;
    const float split = 0.3f + 0.4f * hashUnit(cx, cz, 12u);
    const float across = splitAlongX ? local.x : local.y;
    const int part = across < split ? 0 : 1;
    const std::uint32_t crop = hashCell(cx * 2 + part, cz, 13u) % 6u;

    static const glm::vec3 crops[6] = {
        {0.86f, 0.76f, 0.45f}, // ripe wheat
        {0.52f, 0.64f, 0.32f}, // pasture
        {0.36f, 0.50f, 0.26f}, // meadow
        {0.55f, 0.41f, 0.28f}, // ploughed
        {0.70f, 0.66f, 0.42f}, // stubble
        {0.62f, 0.72f, 0.38f}, // young barley
    };
    glm::vec3 colour = crops[crop];
    // Rows in ploughed and sown fields, turned with the field.
    if (crop == 0 || crop == 3 || crop == 5) {
        const float rowAngle = (hashUnit(cx * 2 + part, cz, 14u) < 0.5f) ? 0.0f : pi * 0.5f;
        const float row = std::cos(rowAngle) * q.x + std::sin(rowAngle) * q.y;
        colour *= 0.9f + 0.1f * std::sin(row * 0.8f);
    }
    // Hedges: dark lines along the cell edges and the split.
    const glm::vec2 toEdge = glm::min(local, 1.0f - local) * cellSize;
    const float toSplit = std::fabs(across - split) * (splitAlongX ? cellSize.x : cellSize.y);
    const float hedge = std::min(std::min(toEdge.x, toEdge.y), toSplit);
    return mix(glm::vec3(0.20f, 0.30f, 0.16f), colour, smoothstep(3.0f, 7.0f, hedge));
}

Image paintTexture()
{
    Image image(textureSize, textureSize, 3);
    for (int y = 0; y < textureSize; ++y)
        for (int x = 0; x < textureSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / textureSize;
            const float v = (static_cast<float>(y) + 0.5f) / textureSize;
            const glm::vec2 p((u - 0.5f) * size, (v - 0.5f) * size);
            const float h = height(p);
            const float steep = 1.0f - slopeNormal(p).y;
            const float grain = tileFbm(u, v, 64, 64, 3, 0.5f, 0x677261u);
            const float clumps = tileFbm(u, v, 96, 96, 2, 0.6f, 0x74726fu);

            glm::vec3 colour = fieldColour(p);
            // The village green and yards.
            const float inVillage = 1.0f - smoothstep(villageRadius * 0.8f, villageRadius * 1.05f, glm::length(p - village));
            colour = mix(colour, glm::vec3(0.74f, 0.72f, 0.62f), inVillage);
            // Woods on the slopes and higher ground, rock and scree above.
            const float wood = std::max(smoothstep(0.05f, 0.12f, steep + 0.06f * (clumps - 0.5f)),
                                        smoothstep(200.0f, 260.0f, h + 120.0f * (clumps - 0.5f)));
            colour = mix(colour, glm::vec3(0.20f, 0.33f, 0.18f) * (0.7f + 0.6f * clumps), wood);
            const float rock = std::max(smoothstep(0.30f, 0.42f, steep), smoothstep(560.0f, 640.0f, h + 150.0f * grain));
            colour = mix(colour, glm::vec3(0.58f, 0.56f, 0.52f) * (0.8f + 0.4f * grain), rock);
            const float snow = smoothstep(820.0f, 880.0f, h + 120.0f * grain) * (1.0f - smoothstep(0.5f, 0.6f, steep));
            colour = mix(colour, glm::vec3(0.95f, 0.95f, 0.97f), snow);
            // The road over everything but rock; the river with its banks.
            const float road = 1.0f - smoothstep(10.0f, 16.0f, roadDistance(p));
            colour = mix(colour, glm::vec3(0.80f, 0.74f, 0.60f), road * (1.0f - rock));
            const float river = riverDistance(p);
            colour = mix(colour, glm::vec3(0.46f, 0.52f, 0.38f), 1.0f - smoothstep(30.0f, 40.0f, river));
            colour = mix(colour, glm::vec3(0.30f, 0.42f, 0.52f), 1.0f - smoothstep(18.0f, 24.0f, river));
            colour *= 0.92f + 0.16f * grain;
            image.setPixel(x, y, colour.r, colour.g, colour.b);
        }
    return image;
}

// Grid point (i, j) of the ground, the square grid drawn onto the disc:
// its border lies on the circle, its lines stay close to even.
glm::vec2 groundPoint(int i, int j)
{
    const float a = -1.0f + 2.0f * static_cast<float>(i) / cells;
    const float b = -1.0f + 2.0f * static_cast<float>(j) / cells;
    return 0.5f * size * glm::vec2(a * std::sqrt(1.0f - 0.5f * b * b), b * std::sqrt(1.0f - 0.5f * a * a));
}

MeshGroup ground()
{
    MeshGroup mesh;
    mesh.name = "ground";
    mesh.material = "fields";
    mesh.textured = true;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const glm::vec2 p = groundPoint(i, j);
            mesh.add({p.x, height(p), p.y}, slopeNormal(p), uvOf(p));
        }
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    auto index = [](int i, int j) { return static_cast<std::uint32_t>(j * (cells + 1) + i); };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // Each cell cut along its shorter diagonal: the cells squeezed
            // where the grid's corners meet the circle stay fair.
            const float one = glm::length(groundPoint(i + 1, j + 1) - groundPoint(i, j));
            const float other = glm::length(groundPoint(i + 1, j) - groundPoint(i, j + 1));
            if (one <= other) {
                mesh.triangle(index(i, j), index(i + 1, j), index(i + 1, j + 1), up);
                mesh.triangle(index(i, j), index(i + 1, j + 1), index(i, j + 1), up);
            } else {
                mesh.triangle(index(i, j), index(i + 1, j), index(i, j + 1), up);
                mesh.triangle(index(i + 1, j), index(i + 1, j + 1), index(i, j + 1), up);
            }
        }
    return mesh;
}

// The round block of earth under the ground: its side, down from the
// ground's border, and its underside.
MeshGroup block()
{
    MeshGroup mesh;
    mesh.name = "earth";
    mesh.material = "earth";
    std::vector<glm::vec2> border;
    // Along the grid's border in the loop's turning sense (atan2(z, x) growing).
    for (int j = 0; j < cells; ++j)
        border.push_back(groundPoint(cells, j));
    for (int i = cells; i > 0; --i)
        border.push_back(groundPoint(i, cells));
    for (int j = cells; j > 0; --j)
        border.push_back(groundPoint(0, j));
    for (int i = 0; i < cells; ++i)
        border.push_back(groundPoint(i, 0));
    Ring top;
    Ring bottom;
    for (const glm::vec2& p : border) {
        top.push_back({p.x, height(p), p.y});
        bottom.push_back({p.x, baseDepth, p.y});
    }
    band(mesh, top, bottom, false, 30.0f);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    const std::uint32_t centre = mesh.add({0.0f, baseDepth, 0.0f}, down);
    std::vector<std::uint32_t> rim;
    for (const glm::vec3& p : bottom)
        rim.push_back(mesh.add(p, down));
    for (std::size_t k = 0; k < rim.size(); ++k)
        mesh.triangle(centre, rim[k], rim[(k + 1) % rim.size()], down);
    return mesh;
}

// A flat-shaded quad (corners in order around it) facing `facing`.
void quad(MeshGroup& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
          const glm::vec3& facing)
{
    glm::vec3 n = glm::normalize(glm::cross(c - a, d - b));
    if (glm::dot(n, facing) < 0.0f)
        n = -n;
    const std::uint32_t ia = mesh.add(a, n), ib = mesh.add(b, n), ic = mesh.add(c, n), id = mesh.add(d, n);
    mesh.triangle(ia, ib, ic, n);
    mesh.triangle(ia, ic, id, n);
}

void flatTriangle(MeshGroup& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                  const glm::vec3& facing)
{
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(n, facing) < 0.0f)
        n = -n;
    mesh.triangle(mesh.add(a, n), mesh.add(b, n), mesh.add(c, n), n);
}

// A building: a box turned by `yaw`, set into the ground at its lowest
// corner, with a gable roof along its longer side (or a flat one).
void house(MeshGroup& walls, MeshGroup& roofs, const glm::vec2& at, const glm::vec2& halfSize, float yaw,
           float wallHeight, float roofHeight)
{
    const glm::vec2 along(std::cos(yaw), std::sin(yaw));
    const glm::vec2 side(-along.y, along.x);
    const glm::vec2 corners2[4] = {at - along * halfSize.x - side * halfSize.y, at + along * halfSize.x - side * halfSize.y,
                                   at + along * halfSize.x + side * halfSize.y, at - along * halfSize.x + side * halfSize.y};
    float ground = 1e9f;
    for (const glm::vec2& c : corners2)
        ground = std::min(ground, height(c));
    ground = std::min(ground, height(at));
    const float foot = ground - 6.0f;
    const float eaves = ground + wallHeight;
    glm::vec3 low[4], high[4];
    for (int k = 0; k < 4; ++k) {
        low[k] = {corners2[k].x, foot, corners2[k].y};
        high[k] = {corners2[k].x, eaves, corners2[k].y};
    }
    const glm::vec3 centre(at.x, eaves, at.y);
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        const glm::vec3 out = 0.5f * (low[k] + low[n]) - glm::vec3(at.x, foot, at.y);
        quad(walls, low[k], low[n], high[n], high[k], out);
    }
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    if (roofHeight <= 0.0f) {
        quad(roofs, high[0], high[1], high[2], high[3], up);
        return;
    }
    // Ridge along the long side (x of halfSize is the longer).
    const glm::vec3 ridgeA = 0.5f * (high[0] + high[3]) + glm::vec3(0.0f, roofHeight, 0.0f);
    const glm::vec3 ridgeB = 0.5f * (high[1] + high[2]) + glm::vec3(0.0f, roofHeight, 0.0f);
    quad(roofs, high[0], high[1], ridgeB, ridgeA, 0.5f * (high[0] + high[1]) - centre + up * halfSize.y);
    quad(roofs, high[2], high[3], ridgeA, ridgeB, 0.5f * (high[2] + high[3]) - centre + up * halfSize.y);
    flatTriangle(walls, high[3], high[0], ridgeA, 0.5f * (high[3] + high[0]) - centre);
    flatTriangle(walls, high[1], high[2], ridgeB, 0.5f * (high[1] + high[2]) - centre);
}

void buildings(MeshGroup& walls, MeshGroup& roofs)
{
    // Halls around the green, a long barn, a church with its tower. Far
    // bigger than houses: the valley is 4000 across, so in a fitted frame
    // of 640 x 360 a unit is a twenty-fifth of a pixel, and a building must
    // be a few hundred units to show as one.
    const float street = -0.11f;
    struct Spot {
        glm::vec2 offset;
        glm::vec2 halfSize;
        float yawExtra;
        float wall;
        float roof;
    };
    const Spot spots[] = {
        {{-300.0f, 0.0f}, {160.0f, 90.0f}, 0.0f, 110.0f, 90.0f},
        {{-60.0f, -250.0f}, {140.0f, 80.0f}, 0.05f, 100.0f, 80.0f},
        {{-40.0f, 230.0f}, {180.0f, 85.0f}, -0.06f, 120.0f, 90.0f},
        {{230.0f, -120.0f}, {120.0f, 75.0f}, 0.0f, 90.0f, 70.0f},
        {{260.0f, 200.0f}, {200.0f, 80.0f}, 0.08f, 100.0f, 90.0f},  // the barn
        {{30.0f, -10.0f}, {150.0f, 70.0f}, pi * 0.5f, 150.0f, 110.0f}, // the church's nave
    };
    for (const Spot& s : spots)
        house(walls, roofs, village + s.offset, s.halfSize, street + s.yawExtra, s.wall, s.roof);
    // The church tower at the nave's north end, flat-topped.
    const glm::vec2 naveAxis(std::cos(street + pi * 0.5f), std::sin(street + pi * 0.5f));
    house(walls, roofs, village + glm::vec2(30.0f, -10.0f) - naveAxis * 205.0f, {60.0f, 60.0f}, street, 520.0f, 0.0f);
}

} // namespace valley

bool writeModel(const std::string& folder, const std::string& name, const std::vector<MeshGroup>& groups,
                const std::vector<Material>& materials)
{
    const bool ok = writeMtl(folder + "/" + name + ".mtl", materials)
                    && writeObj(folder + "/" + name + ".obj", name + ".mtl", groups);
    if (ok)
        std::printf("%s/%s.obj: %zu triangles\n", folder.c_str(), name.c_str(), triangleCount(groups));
    else
        std::fprintf(stderr, "could not write %s/%s.obj\n", folder.c_str(), name.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "Usage: ombral-sample-models FOLDER\n"
                     "Writes three models to try ombral --scene with into FOLDER (made if missing):\n"
                     "gear.obj (0.1 units across), knot.obj (about 2 units) and terrain.obj\n"
                     "(4000 units, textured with terrain_fields.png), each with its .mtl file.\n");
        return argc == 2 ? 0 : 2;
    }
    const std::string folder = argv[1];
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        std::fprintf(stderr, "could not make %s: %s\n", folder.c_str(), failure.message().c_str());
        return 1;
    }

    bool ok = writeModel(folder, "gear", {gear::build()},
                         {{"steel", {0.62f, 0.64f, 0.68f}, {0.6f, 0.6f, 0.6f}, 80.0f, ""}});

    if (knot::narrowestGap() <= 0.0f)
        std::fprintf(stderr, "warning: the knot's strands touch (gap %.3f)\n", knot::narrowestGap());
    ok = writeModel(folder, "knot", {knot::build()},
                    {{"clay", {0.78f, 0.56f, 0.44f}, {0.25f, 0.25f, 0.25f}, 24.0f, ""}}) && ok;

    MeshGroup walls;
    walls.name = "walls";
    walls.material = "plaster";
    MeshGroup roofs;
    roofs.name = "roofs";
    roofs.material = "tiles";
    valley::buildings(walls, roofs);
    const std::string texture = "terrain_fields.png";
    if (!valley::paintTexture().writePng(folder + "/" + texture)) {
        std::fprintf(stderr, "could not write %s/%s\n", folder.c_str(), texture.c_str());
        ok = false;
    }
    ok = writeModel(folder, "terrain", {valley::ground(), valley::block(), walls, roofs},
                    {{"fields", {1.0f, 1.0f, 1.0f}, {0.05f, 0.05f, 0.05f}, 8.0f, texture},
                     {"earth", {0.45f, 0.36f, 0.28f}, {0.0f, 0.0f, 0.0f}, 1.0f, ""},
                     {"plaster", {0.88f, 0.85f, 0.78f}, {0.1f, 0.1f, 0.1f}, 10.0f, ""},
                     {"tiles", {0.62f, 0.30f, 0.22f}, {0.1f, 0.1f, 0.1f}, 10.0f, ""}})
         && ok;
    return ok ? 0 : 1;
}
