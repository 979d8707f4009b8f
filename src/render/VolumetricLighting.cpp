#include "render/VolumetricLighting.h"

#include <vector>

#include "lights/LightManager.h"
#include "shaders/UniformBlocks.h"

VolumetricLighting::VolumetricLighting()
    : shader("vol_vs.txt", "vol_fs.txt")
{
}

void VolumetricLighting::prepare(LightManager& lightManager, GLuint sceneDepthTexture)
{
    shader.use();
    // One call: the spot maps on their units, the scene depth after them.
    std::vector<GLuint> textures;
    for (const SpotLight& light : lightManager.spotLights)
        textures.push_back(light.depthMap);
    textures.push_back(sceneDepthTexture);
    glBindTextures(textureUnit::spotShadowMapUnit, static_cast<GLsizei>(textures.size()), textures.data());
}
