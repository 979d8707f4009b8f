/*
 * Asks the GL driver how many samples and what size the render targets can have, taking the
 * smallest of the limits that apply together.
 */
#include "app/DriverLimits.h"

#include <algorithm>

#include "gl/Gl.h"
#include "render/RenderTarget.h"

namespace {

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
    // Stays 0 when the driver lists no counts for the format, which makes the result 0.
    GLint largest = 0;
    // A buffer size of 1 fetches the first count only: from 8, 4, 2 it takes 8, and a kind limit
    // of 4 then gives 4.
    if (countOfCounts > 0)
        glGetInternalformativ(target, format, GL_SAMPLES, 1, &largest);
    return std::min(largest, integerLimit(kindLimit));
}

} // namespace

std::vector<int> largestMultisampleCounts()
{
    return {largestSampleCount(GL_TEXTURE_2D_MULTISAMPLE, targetColorFormat, GL_MAX_COLOR_TEXTURE_SAMPLES),
            largestSampleCount(GL_TEXTURE_2D_MULTISAMPLE, targetDepthTextureFormat, GL_MAX_DEPTH_TEXTURE_SAMPLES),
            largestSampleCount(GL_TEXTURE_2D_MULTISAMPLE, targetDepthStencilTextureFormat,
                               GL_MAX_DEPTH_TEXTURE_SAMPLES),
            largestSampleCount(GL_RENDERBUFFER, targetDepthRenderbufferFormat, GL_MAX_SAMPLES)};
}

PixelSize largestTargetSize()
{
    // This query writes two values, width then height, so integerLimit with its single GLint
    // cannot make it.
    GLint viewport[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const int side = std::min(integerLimit(GL_MAX_TEXTURE_SIZE), integerLimit(GL_MAX_RENDERBUFFER_SIZE));
    return {std::min(side, viewport[0]), std::min(side, viewport[1])};
}
