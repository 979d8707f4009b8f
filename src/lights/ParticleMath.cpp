#include "lights/ParticleMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace {

// rand() yields 0 ... RAND_MAX (2^31 - 1 with glibc, not 32767), so the
// draws are scaled by RAND_MAX to land in [0, 1].
constexpr float randomScale = static_cast<float>(RAND_MAX);
constexpr float spreadRange = 0.2f; // randoms.w lies in [-0.2, 0.2]
// Below this length an axis or a cross product counts as zero.
constexpr float degenerateLength = 1e-6f;

const glm::vec3 localAxis{0.0f, 0.0f, 1.0f};

} // namespace

glm::mat3 coneRotation(const glm::vec3& axis)
{
    const float length = glm::length(axis);
    if (!(length > degenerateLength))
        return glm::mat3(1.0f);
    const glm::vec3 direction = axis / length;
    const float cosine = std::clamp(glm::dot(localAxis, direction), -1.0f, 1.0f);
    const glm::vec3 turnAxis = glm::cross(localAxis, direction);
    const float turnLength = glm::length(turnAxis);
    if (turnLength <= degenerateLength) {
        if (cosine > 0.0f)
            return glm::mat3(1.0f);
        // Opposite to +Z: any half turn about an axis perpendicular to Z.
        return glm::mat3(glm::rotate(glm::mat4(1.0f), glm::pi<float>(),
                                     glm::vec3(1.0f, 0.0f, 0.0f)));
    }
    return glm::mat3(glm::rotate(glm::mat4(1.0f), std::acos(cosine), turnAxis / turnLength));
}

glm::vec4 drawParticleRandoms()
{
    const float r1 = static_cast<float>(std::rand()) / randomScale;
    const float r2 = static_cast<float>(std::rand()) / randomScale;
    const float r3 = static_cast<float>(std::rand()) / randomScale;
    const float r4 = (2.0f * static_cast<float>(std::rand()) / randomScale - 1.0f) * spreadRange;
    return {r1, r2, r3, r4};
}

std::uint32_t particleSeed(float stepMilliseconds, float elapsedMilliseconds)
{
    const auto step = static_cast<std::uint32_t>(static_cast<std::int64_t>(stepMilliseconds));
    return static_cast<std::uint32_t>(
        static_cast<std::int64_t>(static_cast<float>(step) * elapsedMilliseconds));
}
