#include "render/RenderTarget.h"

#include <iostream>

#include <glm/vec4.hpp>

#include "gl/DebugLabels.h"

namespace {
const GLfloat depthBorder[] = {1.0f, 1.0f, 1.0f, 1.0f};  // outside the map: never in shadow
// What a target holds before its pass first runs: the combine pass adds the
// light shafts' image on top of the room, so anything but transparent black
// would veil the frame until the first beam.
const glm::vec4 creationClearColor{0.0f, 0.0f, 0.0f, 0.0f};
const GLfloat creationClearDepth = 1.0f;
}

RenderTarget::RenderTarget(const std::string& name, const FrameFormat& window, Sampling sampling,
                           std::initializer_list<const char*> colorNames, Depth depth)
    : width(window.width), height(window.height), samples(window.samples),
      multisampled(sampling == Sampling::multi)
{
    fbo = generateFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    labelObject(GL_FRAMEBUFFER, fbo, name + " target");

    const auto colorCount = static_cast<unsigned>(colorNames.size());
    if (colorCount > 0) {
        for (unsigned i = 0; i < colorCount; ++i)
            colorTextures.push_back(generateTexture());
        unsigned attachment = 0;
        for (const char* colorName : colorNames) {
            createColorTexture(colorTextures[attachment], attachment);
            labelObject(GL_TEXTURE, colorTextures[attachment], name + " " + colorName);
            ++attachment;
        }
    }

    if (depth == Depth::texture || depth == Depth::textureWithStencil) {
        hasStencil = depth == Depth::textureWithStencil;
        if (hasStencil)
            createDepthTexture(targetDepthStencilTextureFormat, GL_DEPTH_STENCIL_ATTACHMENT);
        else
            createDepthTexture(targetDepthTextureFormat, GL_DEPTH_ATTACHMENT);
        labelObject(GL_TEXTURE, depthTexture, name + " depth");
    } else if (depth == Depth::renderbuffer) {
        createDepthRenderbuffer();
    }

    for (unsigned i = 0; i < colorCount; ++i)
        colorAttachments.push_back(GL_COLOR_ATTACHMENT0 + i);
    // The framebuffer is bound: the 4.4 call, so a driver without direct
    // state access builds the same target.
    glDrawBuffers(static_cast<GLsizei>(colorCount), colorAttachments.data());

    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete)
        std::cout << "ERROR - FRAMEBUFFER is not completed!" << std::endl;
    // Passes that have not run yet are still sampled by the combine pass:
    // start from an image that shows nothing, not from undefined memory.
    if (complete)
        clearTextures();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

PassTarget RenderTarget::passTarget() const
{
    return {fbo, width, height, static_cast<int>(colorAttachments.size())};
}

// Cleared as textures, not through the framebuffer: no clear value, mask or
// scissor of the context takes part, and none is changed.
void RenderTarget::clearTextures() const
{
    for (const TextureName& texture : colorTextures)
        glClearTexImage(texture, 0, GL_RGBA, GL_FLOAT, &creationClearColor[0]);
    if (depthTexture != 0 && hasStencil) {
        // Depth in the high 24 bits (as unsigned normalised), stencil 0 in the
        // low 8.
        const GLuint depthOneStencilZero = 0xffffff00u;
        glClearTexImage(depthTexture, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, &depthOneStencilZero);
    } else if (depthTexture != 0) {
        glClearTexImage(depthTexture, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &creationClearDepth);
    }
}

void RenderTarget::createColorTexture(GLuint texture, unsigned attachment)
{
    if (multisampled) {
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, targetColorFormat, width, height, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + attachment, GL_TEXTURE_2D_MULTISAMPLE,
                               texture, 0);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, targetColorFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + attachment, GL_TEXTURE_2D, texture, 0);
}

void RenderTarget::createDepthTexture(GLenum format, GLenum attachment)
{
    depthTexture = generateTexture();
    if (multisampled) {
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, depthTexture);
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, format, width, height, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D_MULTISAMPLE, depthTexture, 0);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    if (format == GL_DEPTH24_STENCIL8)
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, depthBorder);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, depthTexture, 0);
}

void RenderTarget::createDepthRenderbuffer()
{
    depthRenderbuffer = generateRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    if (multisampled)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, targetDepthRenderbufferFormat, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, targetDepthRenderbufferFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
}
