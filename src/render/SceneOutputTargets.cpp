/*
 * Builds eight framebuffers over the scene target's own textures, one per combination of written
 * outputs, so that choosing outputs later is just an array lookup. The index is a bit mask: the
 * constructor goes through 0 to 7, framebufferWriting decodes each through writtenAt, and indexOf
 * encodes a frame's choice the same way. The textures stay the scene target's; only the
 * framebuffers belong to this class.
 */
#include "render/SceneOutputTargets.h"

#include <iostream>
#include <string>

#include "gl/DebugLabels.h"

namespace {

// The scene target's colour attachments, in the order of the scene
// program's outputs: lit, hatched, normals.
constexpr std::size_t sceneOutputCount = 3;

// Its outputs as the framebuffer at `index` writes them (bit i: output i).
std::array<bool, sceneOutputCount> writtenAt(std::size_t index)
{
    return {(index & 1u) != 0, (index & 2u) != 0, (index & 4u) != 0};
}

std::string outputNames(std::size_t index)
{
    const char* const names[sceneOutputCount] = {"lit", "hatched", "normals"};
    std::string text;
    for (std::size_t i = 0; i < sceneOutputCount; ++i)
        if (writtenAt(index)[i])
            text += std::string(text.empty() ? "" : ", ") + names[i];
    return text.empty() ? "nothing" : text;
}

// Bound: the 4.4 calls, so a driver without direct state access builds the
// same framebuffers.
FramebufferName framebufferWriting(const RenderTarget& scene, std::size_t index)
{
    FramebufferName framebuffer = generateFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    labelObject(GL_FRAMEBUFFER, framebuffer, "scene target writing " + outputNames(index));
    const GLenum textureKind = scene.multisampled ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    // Zero is GL_NONE, so an output the target has no texture for stays undrawn.
    std::array<GLenum, sceneOutputCount> drawBuffers{};
    for (std::size_t i = 0; i < sceneOutputCount && i < scene.colorTextures.size(); ++i) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, scene.colorAttachments[i], textureKind, scene.colorTextures[i], 0);
        drawBuffers[i] = writtenAt(index)[i] ? scene.colorAttachments[i] : GL_NONE;
    }
    // Depth is attached whatever the choice, so all eight share one depth image; a texture with
    // stencil goes to the combined attachment point.
    glFramebufferTexture2D(GL_FRAMEBUFFER, scene.hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                           textureKind, scene.depthTexture, 0);
    glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "ERROR - FRAMEBUFFER is not completed! (scene target writing " << outputNames(index) << ")"
                  << std::endl;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return framebuffer;
}

} // namespace

SceneOutputTargets::SceneOutputTargets(const RenderTarget& sceneTarget)
    : width_(sceneTarget.width), height_(sceneTarget.height),
      colorBuffers_(static_cast<int>(sceneTarget.colorAttachments.size()))
{
    for (std::size_t index = 0; index < choices; ++index)
        framebuffers_[index] = framebufferWriting(sceneTarget, index);
}

std::size_t SceneOutputTargets::indexOf(const SceneOutputs& outputs)
{
    // Must keep the bit order of writtenAt: lit and normals give 1 | 4 = 5, the framebuffer
    // labelled as writing "lit, normals".
    return (outputs.lit ? 1u : 0u) | (outputs.hatched ? 2u : 0u) | (outputs.normals ? 4u : 0u);
}

PassTarget SceneOutputTargets::writing(const SceneOutputs& outputs) const
{
    // The buffer count is that of the target's attachments, the same for every choice, not that of
    // the outputs written.
    return {framebuffers_[indexOf(outputs)], width_, height_, colorBuffers_};
}
