#pragma once
// The uniforms set by code that is handed a program rather than owning it:
// a mesh's draw sets the object's placement and opacity and the material's
// values on whatever program draws it, a light's shadow pass its matrices
// and position on the shadow program. Every program is given these names
// first, in this order, so the handles below serve every program.

#include <glm/glm.hpp>

#include "shaders/Uniform.h"

namespace drawUniform {
constexpr Uniform<glm::mat4> model{0};
constexpr Uniform<float> alpha{1};
constexpr Uniform<int> toneCount{2};
constexpr Uniform<glm::vec3> diffuseColor{3};
constexpr Uniform<glm::vec3> specularColor{4};
constexpr Uniform<glm::vec3> emissiveColor{5};
constexpr Uniform<float> shininess{6};
constexpr Uniform<glm::ivec4> controls{7};
} // namespace drawUniform

namespace shadowUniform {
// A spot light's.
constexpr Uniform<glm::mat4> lightSpaceMatrix{8};
// A point light's: where it is, how far its distances reach, and the
// matrix of each cube face, in GL's face order.
constexpr Uniform<glm::vec3> lightPosition{9};
constexpr Uniform<float> farPlane{10};
constexpr int cubeFaceCount = 6;
constexpr Uniform<glm::mat4> cubeFaceMatrix(int face)
{
    return {11 + face};
}
} // namespace shadowUniform

// Their names in the GLSL, by handle index.
constexpr int fixedUniformCount = 17;
extern const char* const fixedUniformNames[fixedUniformCount];
