#pragma once
// Owns every light of the scene, the programs and the framebuffer that render
// shadow maps, and the two particle programs that all spot-light dust
// shares.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gl/Gl.h"
#include "lights/PointLight.h"
#include "lights/SpotLight.h"
#include "shaders/Shader.h"

class SceneObject;

// The scene graph roots by name, as the scene holds them.
using SceneObjectMap = std::unordered_map<std::string, std::shared_ptr<SceneObject>>;

class LightManager {
public:
    // Needs a current GL context.
    LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Each returns the new light's position in its list (= its GLSL index).
    int addSpotLight(const LightParameters& parameters);
    int addPointLight(const LightParameters& parameters);

    // Renders the shadow maps of the lights marked dirty (point lights
    // first) with the given objects as casters, then clears their marks.
    void renderShadowMaps(const SceneObjectMap& objects);

    // The far plane of every point light's distance map (their shaders
    // share one "far_plane"): the largest any of them asks for, else the
    // kind's own.
    float pointShadowFar() const;

    int lightCount = 0; // both kinds; their depth maps use units 0 ... lightCount - 1
    std::vector<SpotLight> spotLights;
    std::vector<PointLight> pointLights;
    // The programs this manager owns, as F5 rebuilds them.
    std::vector<Shader*> programs();

    Shader depthShader;
    Shader omniDepthShader;
    Shader particleRenderShader;
    std::shared_ptr<Shader> particleUpdateShader;
    FramebufferName shadowFramebuffer; // depth attachment only
};
