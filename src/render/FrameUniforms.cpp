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

FrameUniforms::FrameUniforms()
    : camera(blockBinding::camera, sizeof(CameraBlock), "Camera block"),
      lights(blockBinding::lights, sizeof(LightsBlock), "Lights block")
{
}

void FrameUniforms::update(const Camera& viewer, const LightManager& manager)
{
    camera.write(cameraBlockOf(viewer));
    lights.write(lightsBlockOf(manager));
}
