#pragma once
// The frame's shared uniform blocks, "Camera", "Lights" and "Drawing":
// written once a frame before the passes that read them, and only when they
// changed.

#include "render/Look.h"
#include "shaders/UniformBlocks.h"
#include "shaders/UniformBuffer.h"

class Camera;
class LightManager;

CameraBlock cameraBlockOf(const Camera& camera);
// The look's paper, lines and strokes; the default look gives the show's.
DrawingBlock drawingBlockOf(const Look& look);

class FrameUniforms {
public:
    // Needs a current GL context; binds the blocks for the whole run, the
    // drawing's holding the show's look from the start.
    FrameUniforms();

    void update(const Camera& camera, const LightManager& lights, const DrawingBlock& drawing);
    // Keeps the drawing's block as it is.
    void update(const Camera& camera, const LightManager& lights);

    UniformBuffer camera;
    UniformBuffer lights;
    UniformBuffer drawing;
};
