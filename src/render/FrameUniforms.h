#pragma once
// The frame's shared uniform blocks, "Camera" and "Lights": written once a
// frame before the passes that read them, and only when they changed.

#include "shaders/UniformBlocks.h"
#include "shaders/UniformBuffer.h"

class Camera;
class LightManager;

CameraBlock cameraBlockOf(const Camera& camera);

class FrameUniforms {
public:
    // Needs a current GL context; binds both blocks for the whole run.
    FrameUniforms();

    void update(const Camera& camera, const LightManager& lights);

    UniformBuffer camera;
    UniformBuffer lights;
};
