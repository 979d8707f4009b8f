#pragma once
// A world-space segment clipped to the view volume and carried to the
// frame's pixels: x right, y down from the top-left corner, as images and
// SVG count them, with the depth the depth buffer would hold at each end.
// GL-free.

#include <optional>

#include <glm/glm.hpp>

struct ProjectedSegment {
    glm::vec2 a{0.0f};  // pixels, origin top left
    glm::vec2 b{0.0f};
    float depthA = 0.0f;  // window depth 0 (near) .. 1 (far)
    float depthB = 0.0f;
};

// The part of a..b inside the view volume of viewProjection, projected into
// a frame of frameSize pixels; none when nothing of it is inside. An end
// inside the volume is projected as the vertex itself is, so segments that
// share a vertex share that end exactly. Window depth is affine along the
// projected segment (as the rasteriser interpolates it).
std::optional<ProjectedSegment> projectSegment(const glm::mat4& viewProjection, const glm::vec3& a,
                                               const glm::vec3& b, const glm::vec2& frameSize);

// The point of a clip-space position in pixels and window depth.
glm::vec3 clipToPixel(const glm::vec4& clip, const glm::vec2& frameSize);
