#pragma once
// One mesh of the baked scene: triangles of a single material, in world
// coordinates (y up), with per-vertex normals and texture coordinates.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct BakedVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshPart {
    std::string name;     // unique; "hall_" marks the building's structure
    std::string material; // name of a MaterialSpec
    std::vector<BakedVertex> vertices;
    std::vector<uint32_t> indices; // triangles, counter-clockwise seen from the front

    size_t triangleCount() const { return indices.size() / 3; }
};

// An orthonormal frame: where a part sits and how it is turned.
struct Frame {
    glm::vec3 origin{0.0f};
    glm::vec3 x{1, 0, 0};
    glm::vec3 y{0, 1, 0};
    glm::vec3 z{0, 0, 1};

    glm::vec3 point(float a, float b, float c) const { return origin + a * x + b * y + c * z; }
    glm::vec3 point(glm::vec3 local) const { return point(local.x, local.y, local.z); }
    glm::vec3 direction(glm::vec3 local) const { return local.x * x + local.y * y + local.z * z; }

    // Frame at `at`, turned about the world up axis by `degrees` (counter-clockwise seen from above).
    static Frame turned(glm::vec3 at, float degrees);
    // Frame whose z axis points along `axis`, x as close to `side` as possible.
    static Frame along(glm::vec3 at, glm::vec3 axis, glm::vec3 side);
    // This frame turned about its own axis (a unit vector of this frame) by `degrees`.
    Frame rotatedAbout(glm::vec3 localAxis, float degrees) const;
};
