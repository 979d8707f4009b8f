#pragma once
// The uniform blocks every program that needs them shares: the camera of
// the frame and the scene's lights ("assets/shaders/uniform_blocks.txt"), and
// the drawing's look ("assets/shaders/drawing_block.txt"). Each struct is the
// std140 layout of the block of the same name in those files, member for
// member and under the same names; the offsets are checked here and, against
// the driver's own layout, by the tests. Binding points and texture units are
// fixed for the whole run and written into the GLSL too.

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "shaders/Placeholder.h"

// Binding points of the blocks ("layout (std140, binding = N)").
namespace blockBinding {
enum : unsigned { camera = 0, lights = 1, drawing = 2 };
}

// Texture units of the scene program ("layout (binding = N)"): the shadow
// maps first (spot maps, then point cube maps), the material's maps after.
namespace textureUnit {
constexpr int firstSpotShadowMap = 0;
constexpr int firstPointShadowMap = static_cast<int>(spotLightCount);
constexpr int firstMaterialMap = static_cast<int>(spotLightCount + pointLightCount);
// Material maps, one unit each, whether the material has them or not.
enum MaterialMap : int { diffuse, tonalArtMap, specular, normal, height, materialMapCount };
constexpr int materialMap(MaterialMap map)
{
    return firstMaterialMap + static_cast<int>(map);
}
} // namespace textureUnit

// GLSL's bool in a block is 32 bits.
using Std140Bool = std::int32_t;

// "Camera": what the frame sees through.
struct CameraBlock {
    glm::mat4 viewProjection{1.0f};
    glm::mat4 inverseView{1.0f};
    glm::mat4 inverseProjection{1.0f};
    glm::vec3 viewPos{0.0f};
    float nearZ = 0.0f;
    float farZ = 0.0f;
    float padding[3] = {};
};
static_assert(offsetof(CameraBlock, viewProjection) == 0, "std140 layout of Camera");
static_assert(offsetof(CameraBlock, inverseView) == 64, "std140 layout of Camera");
static_assert(offsetof(CameraBlock, inverseProjection) == 128, "std140 layout of Camera");
static_assert(offsetof(CameraBlock, viewPos) == 192, "std140 layout of Camera");
static_assert(offsetof(CameraBlock, nearZ) == 204, "std140 layout of Camera");
static_assert(offsetof(CameraBlock, farZ) == 208, "std140 layout of Camera");
static_assert(sizeof(CameraBlock) == 224, "std140 size of Camera");

// One spot light as the programs see it; cones as cosines.
struct SpotLightStd140 {
    glm::vec3 position{0.0f};
    float cutOff = 0.0f;       // cosine of the inner half-angle
    glm::vec3 direction{0.0f};
    float outerCutOff = 0.0f;  // cosine of the outer half-angle
    glm::vec3 energy{0.0f};
    float constant = 0.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
    float bias = 0.0f;
    Std140Bool isActive = 0;
};
static_assert(offsetof(SpotLightStd140, cutOff) == 12, "std140 layout of SpotLight");
static_assert(offsetof(SpotLightStd140, direction) == 16, "std140 layout of SpotLight");
static_assert(offsetof(SpotLightStd140, outerCutOff) == 28, "std140 layout of SpotLight");
static_assert(offsetof(SpotLightStd140, energy) == 32, "std140 layout of SpotLight");
static_assert(offsetof(SpotLightStd140, constant) == 44, "std140 layout of SpotLight");
static_assert(offsetof(SpotLightStd140, linear) == 48, "std140 layout of SpotLight");
static_assert(offsetof(SpotLightStd140, isActive) == 60, "std140 layout of SpotLight");
static_assert(sizeof(SpotLightStd140) == 64, "std140 size of SpotLight");

struct PointLightStd140 {
    glm::vec3 position{0.0f};
    float constant = 0.0f;
    glm::vec3 energy{0.0f};
    float linear = 0.0f;
    float quadratic = 0.0f;
    float bias = 0.0f;
    Std140Bool isActive = 0;
    float padding = 0.0f;  // a struct is rounded up to 16 bytes
};
static_assert(offsetof(PointLightStd140, constant) == 12, "std140 layout of PointLight");
static_assert(offsetof(PointLightStd140, energy) == 16, "std140 layout of PointLight");
static_assert(offsetof(PointLightStd140, linear) == 28, "std140 layout of PointLight");
static_assert(offsetof(PointLightStd140, quadratic) == 32, "std140 layout of PointLight");
static_assert(offsetof(PointLightStd140, isActive) == 40, "std140 layout of PointLight");
static_assert(sizeof(PointLightStd140) == 48, "std140 size of PointLight");

// What the air inside a spot light's cone does with its light.
struct SpotLightVolumeStd140 {
    Std140Bool hasVolume = 0;
    std::int32_t phi = 0;  // radiant power of the lamp, as scattered by the air
    float tau = 0.0f;      // scattering (and extinction) coefficient, per unit
    float scale = 1.0f;    // world units per unit of the air's and the march's lengths
};
static_assert(offsetof(SpotLightVolumeStd140, phi) == 4, "std140 layout of SpotLightVolume");
static_assert(offsetof(SpotLightVolumeStd140, tau) == 8, "std140 layout of SpotLightVolume");
static_assert(offsetof(SpotLightVolumeStd140, scale) == 12, "std140 layout of SpotLightVolume");
static_assert(sizeof(SpotLightVolumeStd140) == 16, "std140 size of SpotLightVolume");

// "Lights": every light of the scene, in the light manager's order.
struct LightsBlock {
    SpotLightStd140 spotLights[spotLightCount];
    PointLightStd140 pointLights[pointLightCount];
    SpotLightVolumeStd140 spotLightsVolume[spotLightCount];
    glm::mat4 lightSpaceMatrix[spotLightCount];
    glm::mat4 lightProjectionMatrix[spotLightCount];
    glm::mat4 lightViewMatrix[spotLightCount];
    float far_plane = 0.0f;  // of the point lights' distance maps
    float padding[3] = {};
};
static_assert(offsetof(LightsBlock, spotLights) == 0, "std140 layout of Lights");
static_assert(offsetof(LightsBlock, pointLights) == 64 * spotLightCount, "std140 layout of Lights");
static_assert(offsetof(LightsBlock, spotLightsVolume) == 64 * spotLightCount + 48 * pointLightCount,
              "std140 layout of Lights");
static_assert(offsetof(LightsBlock, lightSpaceMatrix) == 80 * spotLightCount + 48 * pointLightCount,
              "std140 layout of Lights");
static_assert(offsetof(LightsBlock, lightProjectionMatrix) == 144 * spotLightCount + 48 * pointLightCount,
              "std140 layout of Lights");
static_assert(offsetof(LightsBlock, lightViewMatrix) == 208 * spotLightCount + 48 * pointLightCount,
              "std140 layout of Lights");
static_assert(offsetof(LightsBlock, far_plane) == 272 * spotLightCount + 48 * pointLightCount,
              "std140 layout of Lights");
static_assert(sizeof(LightsBlock) % 16 == 0, "std140 size of Lights");

// "Drawing": the paper, lines and strokes the drawing is made with.
struct DrawingBlock {
    glm::vec3 paper{0.0f};  // display-ready
    float lineWidth = 0.0f;  // contour width, share of the frame's height
    // Share of a material's own darkness the drawing keeps.
    float materialDarkening = 0.0f;
    // Hatch pattern texels on one screen pixel at the finer scale.
    float strokeTexelsPerPixel = 0.0f;
    float padding[2] = {};
};
static_assert(offsetof(DrawingBlock, paper) == 0, "std140 layout of Drawing");
static_assert(offsetof(DrawingBlock, lineWidth) == 12, "std140 layout of Drawing");
static_assert(offsetof(DrawingBlock, materialDarkening) == 16, "std140 layout of Drawing");
static_assert(offsetof(DrawingBlock, strokeTexelsPerPixel) == 20, "std140 layout of Drawing");
static_assert(sizeof(DrawingBlock) == 32, "std140 size of Drawing");
