#pragma once
// One interleaved mesh vertex exactly as the vertex buffer holds it: five
// float attributes, tightly packed, 56 bytes.

#include <cstddef>

#include <glm/glm.hpp>

struct Vertex {
    glm::vec3 position;   // attribute 0
    glm::vec3 normal;     // attribute 1
    glm::vec2 texCoords;  // attribute 2
    glm::vec3 tangent;    // attribute 3
    glm::vec3 bitangent;  // attribute 4
};

// The shaders and the attribute set-up rely on this exact layout.
static_assert(sizeof(Vertex) == 56, "Vertex must be 56 tightly packed bytes");
static_assert(offsetof(Vertex, position) == 0, "position at byte 0");
static_assert(offsetof(Vertex, normal) == 12, "normal at byte 12");
static_assert(offsetof(Vertex, texCoords) == 24, "texCoords at byte 24");
static_assert(offsetof(Vertex, tangent) == 32, "tangent at byte 32");
static_assert(offsetof(Vertex, bitangent) == 44, "bitangent at byte 44");
