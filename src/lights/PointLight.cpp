/*
 * Gives a point light its depth cube map and the six view-projection matrices that fill it. The
 * matrices depend on the position, the near plane and sharedFarPlane, so the constructor,
 * setParameters, restoreState and each shadow pass rebuild them. update takes a step from the
 * transition queue and changes the energy alone, which leaves matrices and depth map valid.
 */
#include "lights/PointLight.h"

#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "gl/Gl.h"
#include "lights/LightDefaults.h"
#include "lights/ParameterSteps.h"
#include "shaders/Shader.h"

namespace {

// Six square 90 degree views cover all directions around the light, without gaps or overlap.
constexpr float cubeFaceFieldOfView = glm::half_pi<float>(); // 90 degrees
constexpr float cubeFaceNearPlane = 1.0f;
constexpr int cubeFaceCount = 6;

// Looking direction and up vector of each cube face, in the order of
// GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, so matrix i renders layer i.
struct CubeFace {
    glm::vec3 direction;
    glm::vec3 up;
};
const CubeFace cubeFaces[cubeFaceCount] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
};

// Allocates one empty depth image per face. All six share size and format, which the layered
// attachment needs to be complete.
TextureName createDepthCubeMap()
{
    TextureName texture = generateTexture();
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    for (int face = 0; face < cubeFaceCount; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT,
                     pointShadowMapSize, pointShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
    // Only level 0 exists, so the filter must not ask for mipmaps; the GL default would, leaving
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace

const glm::mat4 pointShadowProjection = pointShadowProjectionOver(cubeFaceNearPlane, pointShadowFarPlane);

glm::mat4 pointShadowProjectionOver(float nearPlane, float farPlane)
{
    return glm::perspective(cubeFaceFieldOfView, 1.0f, nearPlane, farPlane);
}

PointLight::PointLight(const LightParameters& parameters, int listIndex)
    : Light(parameters)
{
    index = listIndex;
    depthMap = createDepthCubeMap();
    applyPointLightDefaults(this->parameters, BiasDefault::Apply);
    initialParameters = this->parameters;
    // Has to precede updateShadowMatrices, which takes its far plane from sharedFarPlane and not
    // from the parameters. A shadowFar of 0 leaves the default of 100.
    if (this->parameters.shadowFar > 0.0f)
        sharedFarPlane = this->parameters.shadowFar;
    updateShadowMatrices();
}

// Clearing first keeps repeated calls from growing the list past six, and following the table's
// order makes entry i belong to cube face i. A shadowNear of 0 selects the near plane 1.
void PointLight::updateShadowMatrices()
{
    shadowMatrices.clear();
    const glm::vec3 p = parameters.position;
    const float nearPlane = parameters.shadowNear > 0.0f ? parameters.shadowNear : cubeFaceNearPlane;
    const glm::mat4 projection = pointShadowProjectionOver(nearPlane, sharedFarPlane);
    for (const CubeFace& face : cubeFaces)
        shadowMatrices.push_back(projection * glm::lookAt(p, p + face.direction, face.up));
}

void PointLight::setParameters(const LightParameters& newParameters)
{
    parameters = newParameters;
    applyPointLightDefaults(parameters, BiasDefault::Keep);
    updateShadowMatrices();
    shadowDirty = true;
}

void PointLight::prepareShadowPass(GLuint framebuffer, Shader& shader)
{
    // Attached before the pass starts: its start clears what is attached.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The whole cube is attached as a layered target; the geometry stage
    // sends each triangle to all six layers.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthMap, 0);
    applyPassState(shadowMapPass(framebuffer, pointShadowMapSize));
    updateShadowMatrices();
    shader.set(shadowUniform::lightPosition, parameters.position);
    for (int face = 0; face < cubeFaceCount; ++face)
        shader.set(shadowUniform::cubeFaceMatrix(face), shadowMatrices[face]);
}

void PointLight::restoreState(const LightState& state)
{
    Light::restoreState(state);
    // The matrices derive from the position, so they are rebuilt after the base class has put its
    // state back.
    updateShadowMatrices();
}

bool PointLight::update(float time)
{
    // An empty result means that nothing changes, which the caller learns from the false.
    const std::optional<TransitionStep> step = transitions.advance(time);
    if (!step)
        return false;
    // Energy changes never touch the depth map, so shadowDirty stays as it is.
    applyPointLightStep(parameters, *step);
    // A fade that lands on zero energy switches the light off, and one that rises from zero
    // switches it on.
    isActive = hasEnergy(parameters.energy);
    return true;
}
