#pragma once
// A light with a cone. It casts shadows through one 2D depth map rendered
// with a perspective projection over its outer cone, culls shadow casters
// with a frustum, and owns the dust that floats in its beam. Its transitions
// animate the volume value phi, the inner cone, the energy and, on request,
// position and direction.

#include <memory>

#include <glm/mat4x4.hpp>

#include "camera/Frustum.h"
#include "lights/Light.h"
#include "lights/SLParticleSystem.h"

// Edge length in texels of a spot light's shadow map.
constexpr int spotShadowMapSize = 1024;

class SpotLight : public Light {
public:
    // Needs a current GL context (creates the depth map and the particle
    // system with the dust's programs, which all spot lights share). index
    // is the light's position in its manager's list of spot lights.
    SpotLight(const LightParameters& parameters, const DustPrograms& dust, int index);

    void setParameters(const LightParameters& parameters) override;
    void prepareShadowPass(GLuint framebuffer, Shader& shader) override;
    // A transition that does not move the light keeps the pose it starts
    // from, whatever position and direction its target holds.
    void queueTransition(const LightParameters& target, float duration, float delay) override;
    bool update(float time) override;
    void restoreState(const LightState& state) override;

    // Rebuilds projection, view and light-space matrices from parameters.
    void updateMatrices();
    // The cone that culls the shadow map's casters.
    void fitFrustum(const LightParameters& given);
    // Queues a short stutter of energy, cone and volume that ends on the
    // values the light has now.
    void flicker();

    bool particlesEnabled = true; // the dust is drawn while this and isActive hold
    int index = 0;                // slot in "spotLights[", "lightProjectionMatrix[", ...
    glm::mat4 lightSpaceMatrix{1.0f}; // world to light clip space
    glm::mat4 viewMatrix{1.0f};
    glm::mat4 projectionMatrix{1.0f};
    std::unique_ptr<SLParticleSystem> particles;
    // Culls shadow casters; set once from the constructor's parameters.
    Frustum frustum;

private:
    void pushIntoParticles();
};
