#include "render/DepthPrepass.h"

#include <iostream>

#include "gl/DebugLabels.h"
#include "scene/SceneObject.h"

namespace {

// The scene target's depth alone: the pre-pass writes no colour, and a
// framebuffer without colour buffers says so without a draw-buffer change
// in the frame.
FramebufferName depthOnlyFramebuffer(const RenderTarget& sceneTarget)
{
    FramebufferName framebuffer = generateFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    labelObject(GL_FRAMEBUFFER, framebuffer, "depth pre-pass target");
    const GLenum target = sceneTarget.multisampled ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    glFramebufferTexture2D(GL_FRAMEBUFFER, sceneTarget.hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                           target, sceneTarget.depthTexture, 0);
    // Bound: the 4.4 calls, so a driver without direct state access builds
    // the same framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "ERROR - FRAMEBUFFER is not completed! (depth pre-pass)" << std::endl;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return framebuffer;
}

} // namespace

DepthPrepass::DepthPrepass(const RenderTarget& sceneTarget)
    : program("depth_prepass_vs.txt", "depth_prepass_fs.txt"),
      framebuffer(depthOnlyFramebuffer(sceneTarget)),
      target{framebuffer, sceneTarget.width, sceneTarget.height, 0}
{
}

void DepthPrepass::draw(const SceneObjectMap& objects, const FrustumPlanes& planes)
{
    PassState pass;
    pass.target = target;
    pass.depth = TargetStart::clear;
    pass.stencil = TargetStart::clear;
    pass.depthTest = GL_LESS;
    pass.depthWrite = true;
    // As the scene program's written half culls.
    pass.culling = Culling::backFaces;
    applyPassState(pass);

    const glm::mat4 identity(1.0f);
    for (const auto& [name, object] : objects)
        object->drawPrepassDepth(program, planes, identity);
}

void DepthPrepass::testEqualDepth(PassState& writtenHalf)
{
    writtenHalf.depth = TargetStart::keep;
    writtenHalf.stencil = TargetStart::keep;
    writtenHalf.depthTest = GL_EQUAL;
    writtenHalf.depthWrite = false;
    writtenHalf.firstWriteWins = true;
}
