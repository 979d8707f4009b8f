#pragma once
// Which parts of a projected segment the frame shows: each is tested along
// its length against the frame's own depth, so the lines agree with the
// drawn picture. GL-free: the depth comes in as an image.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "render/LineProjection.h"

// The frame's depth, one value per pixel (window depth 0..1, the farthest
// of the pixel's samples), rows from the top.
struct DepthImage {
    int width = 0;
    int height = 0;
    std::vector<float> depth;
};

// The depth a line is tested against: each pixel's farthest depth over
// the pixels around it (radius one pixel), as view distances. A line on an
// edge of the surface it lies on then meets the surface's far side there,
// and a line one pixel or more inside an occluder's outline stays hidden.
class LineDepthTest {
public:
    // projection: the frame's; its perspective turns window depth into view
    // distance.
    LineDepthTest(const DepthImage& image, const glm::mat4& projection);

    // The visible runs of the segment, in pixels, in its own direction; the
    // segment's own ends are kept exactly where a run reaches them.
    std::vector<std::pair<glm::vec2, glm::vec2>> visibleParts(const ProjectedSegment& segment) const;

    // View distance of a window depth.
    float distanceOf(float windowDepth) const;

private:
    bool visibleAt(const glm::vec2& pixel, float distance) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<float> farthestAround_;  // view distances
    float projectionZ_ = 0.0f;  // projection[2][2]
    float projectionW_ = 0.0f;  // projection[3][2]
};
