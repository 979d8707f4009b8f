#include "render/LineProjection.h"

#include <array>

glm::vec3 clipToPixel(const glm::vec4& clip, const glm::vec2& frameSize)
{
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * frameSize.x, (0.5f - ndc.y * 0.5f) * frameSize.y, ndc.z * 0.5f + 0.5f};
}

std::optional<ProjectedSegment> projectSegment(const glm::mat4& viewProjection, const glm::vec3& a,
                                               const glm::vec3& b, const glm::vec2& frameSize)
{
    const glm::vec4 clipA = viewProjection * glm::vec4(a, 1.0f);
    const glm::vec4 clipB = viewProjection * glm::vec4(b, 1.0f);
    // Each plane of the volume as a signed distance, inside >= 0 (Liang and
    // Barsky's clipping in homogeneous coordinates).
    const auto distances = [](const glm::vec4& p) {
        return std::array<float, 6>{p.w + p.x, p.w - p.x, p.w + p.y, p.w - p.y, p.w + p.z, p.w - p.z};
    };
    const std::array<float, 6> fromA = distances(clipA);
    const std::array<float, 6> fromB = distances(clipB);
    float enter = 0.0f;
    float leave = 1.0f;
    for (std::size_t plane = 0; plane < fromA.size(); ++plane) {
        const float da = fromA[plane];
        const float db = fromB[plane];
        if (da < 0.0f && db < 0.0f)
            return std::nullopt;
        if (da < 0.0f)
            enter = std::max(enter, da / (da - db));
        else if (db < 0.0f)
            leave = std::min(leave, da / (da - db));
    }
    if (enter >= leave)
        return std::nullopt;
    // Unclipped ends are the vertices' own projections, bit for bit.
    const glm::vec4 startClip = enter > 0.0f ? clipA + (clipB - clipA) * enter : clipA;
    const glm::vec4 endClip = leave < 1.0f ? clipA + (clipB - clipA) * leave : clipB;
    // Only the eye itself lies on every plane at w = 0.
    if (!(startClip.w > 0.0f) || !(endClip.w > 0.0f))
        return std::nullopt;
    const glm::vec3 start = clipToPixel(startClip, frameSize);
    const glm::vec3 end = clipToPixel(endClip, frameSize);
    return ProjectedSegment{glm::vec2(start), glm::vec2(end), start.z, end.z};
}
