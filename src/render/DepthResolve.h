#pragma once
// Reads the scene target's multisampled depth back to the CPU, each pixel
// the farthest of its samples (assets/shaders/depth_resolve_fs.txt): what
// the line drawing's visibility test compares its lines with. Owns its
// program and a one-channel float target at the scene target's size; made
// when first asked for, so the frame never pays for it.

#include "gl/FullScreenQuad.h"
#include "gl/GlName.h"
#include "render/LineVisibility.h"
#include "render/RenderTarget.h"
#include "shaders/Shader.h"

class DepthResolve {
public:
    // Needs a current GL context.
    DepthResolve();

    // The depth of the frame last drawn into `scene`, rows from the top.
    // Leaves the pass state to the next pass's apply.
    DepthImage read(const RenderTarget& scene, const FullScreenQuad& quad);

private:
    void resize(int width, int height);

    Shader program_;
    TextureName texture_;
    FramebufferName framebuffer_;
    int width_ = 0;
    int height_ = 0;
};
