#include "render/LineVisibility.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples along a segment, per pixel of its length: finer than the pixel,
// so a run's end lies within half a pixel of where visibility changes.
constexpr float samplesPerPixel = 2.0f;
// A line counts as in front where it lies at most this share of its view
// distance behind the surface: the depth buffer's 24 bits and the
// interpolation of a sloped face stay far below it, and two surfaces half a
// percent apart are not told apart by the contour pass either.
constexpr float depthTolerance = 0.005f;
// A change of visibility that lasts fewer samples than this is noise of
// the depth test along the line, not an occluder (one pixel).
constexpr int shortestRun = 2;

} // namespace

LineDepthTest::LineDepthTest(const DepthImage& image, const glm::mat4& projection)
    : width_(image.width), height_(image.height), projectionZ_(projection[2][2]), projectionW_(projection[3][2])
{
    std::vector<float> distance(image.depth.size());
    for (std::size_t i = 0; i < distance.size(); ++i)
        distance[i] = distanceOf(image.depth[i]);
    // The farthest over a 3 x 3 block, as two passes of 3.
    std::vector<float> across(distance.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float farthest = distance[static_cast<std::size_t>(y) * width_ + x];
            if (x > 0)
                farthest = std::max(farthest, distance[static_cast<std::size_t>(y) * width_ + x - 1]);
            if (x + 1 < width_)
                farthest = std::max(farthest, distance[static_cast<std::size_t>(y) * width_ + x + 1]);
            across[static_cast<std::size_t>(y) * width_ + x] = farthest;
        }
    farthestAround_.resize(distance.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float farthest = across[static_cast<std::size_t>(y) * width_ + x];
            if (y > 0)
                farthest = std::max(farthest, across[static_cast<std::size_t>(y - 1) * width_ + x]);
            if (y + 1 < height_)
                farthest = std::max(farthest, across[static_cast<std::size_t>(y + 1) * width_ + x]);
            farthestAround_[static_cast<std::size_t>(y) * width_ + x] = farthest;
        }
}

float LineDepthTest::distanceOf(float windowDepth) const
{
    // ndc z = -P22 - P32 / z_view, and the distance is -z_view; the far
    // plane's depth (nothing drawn) is far beyond any line.
    const float ndc = windowDepth * 2.0f - 1.0f;
    const float distance = projectionW_ / (ndc + projectionZ_);
    if (windowDepth >= 1.0f || !(distance > 0.0f) || !std::isfinite(distance))
        return INFINITY;
    return distance;
}

bool LineDepthTest::visibleAt(const glm::vec2& pixel, float distance) const
{
    // Clamped before the conversion: a point off the frame by any amount.
    const int x = static_cast<int>(std::clamp(std::floor(pixel.x), 0.0f, static_cast<float>(width_ - 1)));
    const int y = static_cast<int>(std::clamp(std::floor(pixel.y), 0.0f, static_cast<float>(height_ - 1)));
    const float surface = farthestAround_[static_cast<std::size_t>(y) * width_ + x];
    return distance <= surface * (1.0f + depthTolerance);
}

std::vector<std::pair<glm::vec2, glm::vec2>> LineDepthTest::visibleParts(const ProjectedSegment& segment) const
{
    std::vector<std::pair<glm::vec2, glm::vec2>> parts;
    if (width_ <= 0 || height_ <= 0)
        return parts;
    const float length = glm::length(segment.b - segment.a);
    const int intervals = std::max(1, static_cast<int>(std::ceil(length * samplesPerPixel)));
    std::vector<char> visible(static_cast<std::size_t>(intervals) + 1);
    for (int i = 0; i <= intervals; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(intervals);
        const glm::vec2 pixel = segment.a + (segment.b - segment.a) * t;
        // Window depth is affine along the projected segment.
        const float depth = segment.depthA + (segment.depthB - segment.depthA) * t;
        visible[static_cast<std::size_t>(i)] = visibleAt(pixel, distanceOf(depth)) ? 1 : 0;
    }
    // Runs shorter than shortestRun between two runs of the other kind take
    // their neighbours' visibility.
    for (std::size_t start = 0; start < visible.size();) {
        std::size_t end = start;
        while (end < visible.size() && visible[end] == visible[start])
            ++end;
        if (start > 0 && end < visible.size() && end - start < static_cast<std::size_t>(shortestRun))
            std::fill(visible.begin() + static_cast<std::ptrdiff_t>(start),
                      visible.begin() + static_cast<std::ptrdiff_t>(end), visible[start - 1]);
        start = end;
    }
    const auto pointAt = [&](std::size_t sample, bool isStart) {
        if (sample == 0 && isStart)
            return segment.a;
        if (sample == visible.size() - 1 && !isStart)
            return segment.b;
        // Half a sample out from the last visible one: where the change lies
        // as near as the samples tell.
        const float offset = isStart ? -0.5f : 0.5f;
        const float t = std::clamp((static_cast<float>(sample) + offset) / static_cast<float>(intervals), 0.0f, 1.0f);
        return segment.a + (segment.b - segment.a) * t;
    };
    for (std::size_t start = 0; start < visible.size();) {
        if (!visible[start]) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end + 1 < visible.size() && visible[end + 1])
            ++end;
        const glm::vec2 from = pointAt(start, true);
        const glm::vec2 to = pointAt(end, false);
        if (from != to)
            parts.emplace_back(from, to);
        start = end + 1;
    }
    return parts;
}
