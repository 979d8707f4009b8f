#include "render/RenderTarget.h"

#include <algorithm>
#include <iostream>

#include <glm/vec4.hpp>

#include "app/Globals.h"

namespace {
const GLfloat depthBorder[] = {1.0f, 1.0f, 1.0f, 1.0f};  // outside the map: never in shadow
const glm::vec4 targetClearColor{0.1f, 0.1f, 0.1f, 1.0f};
// What a target holds before its pass first runs: the combine pass adds the
// light shafts' image on top of the room, so anything but transparent black
// would veil the frame until the first beam.
const glm::vec4 creationClearColor{0.0f, 0.0f, 0.0f, 0.0f};

// Formats of the attachments; the sample limits are asked for these.
constexpr GLenum colorFormat = GL_RGBA;
constexpr GLenum depthTextureFormat = GL_DEPTH_COMPONENT;
constexpr GLenum depthRenderbufferFormat = GL_DEPTH_COMPONENT32;

GLint integerLimit(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The most samples offered for one format, within the general limit of its
// kind of attachment. The driver lists its counts largest first.
int largestSampleCount(GLenum target, GLenum format, GLenum kindLimit)
{
    GLint countOfCounts = 0;
    glGetInternalformativ(target, format, GL_NUM_SAMPLE_COUNTS, 1, &countOfCounts);
    GLint largest = 0;
    if (countOfCounts > 0)
        glGetInternalformativ(target, format, GL_SAMPLES, 1, &largest);
    return std::min(largest, integerLimit(kindLimit));
}
} // namespace

std::vector<int> largestMultisampleCounts()
{
    return {largestSampleCount(GL_TEXTURE_2D_MULTISAMPLE, colorFormat, GL_MAX_COLOR_TEXTURE_SAMPLES),
            largestSampleCount(GL_TEXTURE_2D_MULTISAMPLE, depthTextureFormat, GL_MAX_DEPTH_TEXTURE_SAMPLES),
            largestSampleCount(GL_RENDERBUFFER, depthRenderbufferFormat, GL_MAX_SAMPLES)};
}

PixelSize largestTargetSize()
{
    GLint viewport[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const int side = std::min(integerLimit(GL_MAX_TEXTURE_SIZE), integerLimit(GL_MAX_RENDERBUFFER_SIZE));
    return {std::min(side, viewport[0]), std::min(side, viewport[1])};
}

RenderTarget::RenderTarget()
    : width(static_cast<int>(screenWidth)), height(static_cast<int>(screenHeight))
{
    create(1, false, false, width, height);
}

RenderTarget::RenderTarget(int sizeDivisor)
    : width((static_cast<int>(screenWidth) + sizeDivisor - 1) / sizeDivisor),
      height((static_cast<int>(screenHeight) + sizeDivisor - 1) / sizeDivisor)
{
    create(1, false, false, width, height);
}

RenderTarget::RenderTarget(unsigned colorCount, bool withDepthTexture, bool multisample)
    : width(static_cast<int>(screenWidth)), height(static_cast<int>(screenHeight)), multisampled(multisample)
{
    create(colorCount, withDepthTexture, multisample, width, height);
}

void RenderTarget::create(unsigned colorCount, bool withDepthTexture, bool multisample, int targetWidth,
                          int targetHeight)
{
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);

    if (colorCount > 0) {
        colorTextures.assign(colorCount, 0);
        glGenTextures(static_cast<GLsizei>(colorCount), colorTextures.data());
        for (unsigned i = 0; i < colorCount; ++i)
            createColorTexture(colorTextures[i], i, multisample, targetWidth, targetHeight);
    }

    if (withDepthTexture)
        createDepthTexture(multisample, targetWidth, targetHeight);
    else
        createDepthRenderbuffer(targetWidth, targetHeight);

    std::vector<GLenum> drawBuffers;
    for (unsigned i = 0; i < colorCount; ++i)
        drawBuffers.push_back(GL_COLOR_ATTACHMENT0 + i);
    glNamedFramebufferDrawBuffers(fbo, static_cast<GLsizei>(colorCount), drawBuffers.data());

    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete)
        std::cout << "ERROR - FRAMEBUFFER is not completed!" << std::endl;
    // Passes that have not run yet are still sampled by the combine pass:
    // start from an image that shows nothing, not from undefined memory.
    if (complete) {
        glClearColor(creationClearColor.r, creationClearColor.g, creationClearColor.b, creationClearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glClearColor(targetClearColor.r, targetClearColor.g, targetClearColor.b, targetClearColor.a);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::createColorTexture(GLuint texture, unsigned attachment, bool multisample, int targetWidth,
                                      int targetHeight)
{
    if (multisample) {
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, msaaSamples, colorFormat, targetWidth, targetHeight,
                                GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + attachment, GL_TEXTURE_2D_MULTISAMPLE,
                               texture, 0);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, targetWidth, targetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + attachment, GL_TEXTURE_2D, texture, 0);
}

void RenderTarget::createDepthTexture(bool multisample, int targetWidth, int targetHeight)
{
    glGenTextures(1, &depthTexture);
    if (multisample) {
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, depthTexture);
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, msaaSamples, depthTextureFormat, targetWidth,
                                targetHeight, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D_MULTISAMPLE, depthTexture, 0);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, targetWidth, targetHeight, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, depthBorder);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
}

void RenderTarget::createDepthRenderbuffer(int targetWidth, int targetHeight)
{
    // Only the framebuffer keeps the renderbuffer's name.
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (multisampled)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples, depthRenderbufferFormat, targetWidth,
                                         targetHeight);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, depthRenderbufferFormat, targetWidth, targetHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}
