#pragma once
// An omnidirectional light. It renders its shadows into a depth cube map in
// one layered pass (the geometry stage picks the face) and keeps the six
// cube-face light-space matrices ready for that pass. Only its energy is
// animated.

#include <vector>

#include <glm/mat4x4.hpp>

#include "lights/Light.h"

// Far plane of the cube-face projection; the shaders receive the same value
// as "far_plane" and store distance / far plane in the cube map.
constexpr float pointShadowFarPlane = 100.0f;
// Edge length in texels of each cube-map face.
constexpr int pointShadowMapSize = 2048;

// 90 degree square perspective shared by the six cube faces.
extern const glm::mat4 pointShadowProjection;
// The cube-face projection over a depth range, world units from the light.
glm::mat4 pointShadowProjectionOver(float nearPlane, float farPlane);

class PointLight : public Light {
public:
    // Needs a current GL context (creates the depth cube map). index is the
    // light's position in its manager's list of point lights.
    PointLight(const LightParameters& parameters, int index);

    void setParameters(const LightParameters& parameters) override;
    void prepareShadowPass(GLuint framebuffer, Shader& shader) override;
    bool update(float time) override;
    void restoreState(const LightState& state) override;

    // Rebuilds the six face matrices, in GL cube-face order, from the
    // current position.
    void updateShadowMatrices();

    int index = 0; // slot in the GLSL array "pointLights["
    std::vector<glm::mat4> shadowMatrices;
    // The far plane of the distance map, as the scene's point lights last
    // shared it (LightManager::pointShadowFar(), set before each shadow
    // pass: another light may have changed it since this one last moved).
    float sharedFarPlane = pointShadowFarPlane;
};
