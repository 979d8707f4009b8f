/*
 * Gathers the values that passes share into three blocks and writes them to their uniform buffers.
 * The camera and lights are written by both updates, the drawing block only by the one that is
 * given it.
 */
#include "render/FrameUniforms.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "camera/Camera.h"
#include "lights/LightsBlock.h"

CameraBlock cameraBlockOf(const Camera& camera)
{
    CameraBlock block;
    block.viewProjection = camera.projection * camera.view;
    block.inverseView = glm::inverse(camera.view);
    block.inverseProjection = glm::inverse(camera.projection);
    block.viewPos = camera.position;
    block.nearZ = camera.nearZ;
    block.farZ = camera.farZ;
    return block;
}

DrawingBlock drawingBlockOf(const Look& look)
{
    // The show's strokes: 3 to 6 pattern texels on a screen pixel; a larger
    // stroke scale puts fewer on it.
    constexpr float showTexelsPerPixel = 3.0f;
    DrawingBlock block;
    block.paper = paperTint(look);
    block.lineWidth = look.lineWidth;
    block.materialDarkening = look.materialDarkening;
    // Dividing makes strokes grow with the scale: 1 gives 3 texels a pixel, 2 gives 1.5.
    block.strokeTexelsPerPixel = showTexelsPerPixel / look.strokeScale;
    return block;
}

FrameUniforms::FrameUniforms()
    : camera(CameraBlock::binding, sizeof(CameraBlock), "Camera block"),
      lights(LightsBlock::binding, sizeof(LightsBlock), "Lights block"),
      drawing(DrawingBlock::binding, sizeof(DrawingBlock), "Drawing block")
{
    // The shorter update never writes this block, so it needs its values before the first frame.
    drawing.write(drawingBlockOf(Look{}));
}

void FrameUniforms::update(const Camera& viewer, const LightManager& manager, const DrawingBlock& look)
{
    update(viewer, manager);
    drawing.write(look);
}

void FrameUniforms::update(const Camera& viewer, const LightManager& manager)
{
    camera.write(cameraBlockOf(viewer));
    lights.write(lightsBlockOf(manager));
}
