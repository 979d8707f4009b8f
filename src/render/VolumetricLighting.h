#pragma once
// The light scattered in the air inside the spot-light cones: a full-screen
// program that marches each view ray through the cones, blocked by their
// shadow maps. This object keeps the program's uniforms up to date; the
// light values are sent only after lights changed.

#include "shaders/Shader.h"

class Camera;
class LightManager;

class VolumetricLighting {
public:
    // Builds "vol_vs.txt" + "vol_fs.txt" and takes a light-consumer flag.
    explicit VolumetricLighting(LightManager& lightManager);

    // Makes the program current with every uniform and texture in place:
    // shadow maps on units 0 ... n - 1, the scene depth on unit n. Draws
    // nothing.
    void prepare(LightManager& lightManager, const Camera& camera, GLuint sceneDepthTexture);

    Shader shader;
    int lightFlagIndex = 0;

private:
    void uploadLightValues(LightManager& lightManager);
};
