#pragma once
// The scene pass's first step: the depth of the opaque meshes that are
// written as they are, drawn front to back with a program that computes
// nothing but the position. The scene program then runs with an equal depth
// test and no depth writes, so each sample is lit and hatched once, for the
// surface that shows; what it hides costs a depth test, not the program.
// Meshes that may show what lies behind them are left out: they are blended
// afterwards over the written ones, as before.

#include "camera/Frustum.h"
#include "gl/GlName.h"
#include "gl/PassState.h"
#include "lights/LightManager.h"
#include "render/RenderTarget.h"
#include "shaders/Shader.h"

class DepthPrepass {
public:
    // Needs a current GL context; writes into the scene target's depth
    // through a framebuffer of its own that has no colour buffer.
    explicit DepthPrepass(const RenderTarget& sceneTarget);

    // Clears the scene's depth and writes the nearest opaque surface's.
    void draw(const SceneObjectMap& objects, const FrustumPlanes& planes);

    // The state the scene program's written half draws with after it: the
    // depth is kept, only equal depth passes, nothing writes it, and where
    // two surfaces are exactly as near the first one drawn keeps the sample,
    // as a nearest-wins test without the pre-pass would. The target must
    // have a stencil (the pre-pass clears it).
    static void testEqualDepth(PassState& writtenHalf);

    Shader program;

private:
    FramebufferName framebuffer;
    PassTarget target;
};
