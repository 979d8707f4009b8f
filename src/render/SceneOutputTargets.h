#pragma once
// The scene target seen through one framebuffer per choice of outputs: each
// has the target's textures at their usual attachments and depth, and draws
// only into the outputs chosen (the others' draw buffers are GL_NONE). A
// frame picks what it writes by picking a framebuffer, as real renderers
// do: no draw-buffer change in the frame, and a pass's target says all it
// writes.

#include <array>

#include "gl/GlName.h"
#include "gl/PassState.h"
#include "render/RenderTarget.h"
#include "render/SceneOutputs.h"

class SceneOutputTargets {
public:
    // Needs a current GL context; the target must outlive this.
    explicit SceneOutputTargets(const RenderTarget& sceneTarget);

    // The scene target as a pass draws into it, writing these outputs.
    PassTarget writing(const SceneOutputs& outputs) const;

private:
    static constexpr std::size_t choices = 8;  // lit, hatched, normals: each on or off
    static std::size_t indexOf(const SceneOutputs& outputs);

    std::array<FramebufferName, choices> framebuffers_;
    int width_ = 0;
    int height_ = 0;
    int colorBuffers_ = 0;
};
