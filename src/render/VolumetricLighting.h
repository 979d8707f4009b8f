#pragma once
// The light scattered in the air inside the spot-light cones: a full-screen
// program that marches each view ray through the cones, blocked by their
// shadow maps. The lights and the camera reach it through the shared
// uniform blocks; this object binds its textures.

#include "shaders/Shader.h"

class LightManager;

class VolumetricLighting {
public:
    // Builds "vol_vs.txt" + "vol_fs.txt".
    VolumetricLighting();

    // Makes the program current with its textures in place: shadow maps on
    // units 0 ... n - 1, the scene depth on unit n. Draws nothing.
    void prepare(LightManager& lightManager, GLuint sceneDepthTexture);

    Shader shader;
    // The scene's size over the program's target's.
    Uniform<int> resolutionDivisor = shader.uniform<int>("resolutionDivisor");
};
