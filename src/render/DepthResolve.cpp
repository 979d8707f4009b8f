/*
 * Draws the scene's depth through a program into a one-channel float texture, copies that to the
 * CPU and turns its rows over. The texture and its framebuffer are kept between calls and remade
 * when the scene target's size changes, which is why read calls resize before it touches either.
 */
#include "render/DepthResolve.h"

#include <algorithm>

#include "gl/DebugLabels.h"
#include "gl/PassState.h"

namespace {
// The unit the scene's depth is bound to (the program's binding 0).
constexpr GLuint sceneDepthUnit = 0;
} // namespace

DepthResolve::DepthResolve() : program_("base_vs.txt", "depth_resolve_fs.txt") {}

void DepthResolve::resize(int width, int height)
{
    if (width == width_ && height == height_ && texture_ != 0)
        return;
    // Storage from glTexStorage2D has a fixed size, so a new size needs a new texture, and the
    // framebuffer is remade to attach it.
    texture_ = generateTexture();
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_R32F, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    labelObject(GL_TEXTURE, texture_, "line depth");
    framebuffer_ = generateFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const GLenum attachment = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &attachment);
    labelObject(GL_FRAMEBUFFER, framebuffer_, "line depth target");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = width;
    height_ = height;
}

DepthImage DepthResolve::read(const RenderTarget& scene, const FullScreenQuad& quad)
{
    resize(scene.width, scene.height);
    program_.use();
    // A target that reports 0 samples is still read as having one.
    program_.setInt("sampleCount", std::max(scene.samples, 1));
    const GLuint depth = scene.depthTexture;
    glBindTextures(sceneDepthUnit, 1, &depth);
    PassState pass;
    pass.target = {framebuffer_, width_, height_, 1};
    pass.color = TargetStart::discard;
    applyPassState(pass);
    quad.draw();
    glBindVertexArray(0);
    // Whatever comes next sets its own state and bindings.
    PassStateRun::forget();

    DepthImage image;
    image.width = width_;
    image.height = height_;
    image.depth.resize(static_cast<std::size_t>(width_) * height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows arrive without padding, as the tightly sized vector expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RED, GL_FLOAT, image.depth.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom.
    const auto rowLength = static_cast<std::ptrdiff_t>(width_);
    // Swaps rows from both ends inwards: with 5 rows, 0 and 4, then 1 and 3, while row 2 stays.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.depth.begin() + top * rowLength, image.depth.begin() + (top + 1) * rowLength,
                         image.depth.begin() + bottom * rowLength);
    return image;
}
