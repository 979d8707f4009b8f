#pragma once
// An off-screen framebuffer with its colour textures and a depth attachment,
// created once at the window's start-up size and never resized.

#include <vector>

#include "app/Gl.h"
#include "app/WindowSize.h"

// The most samples the driver offers for each kind of attachment a
// multisampled target holds (colour texture, depth texture, depth
// renderbuffer). Needs a current GL context.
std::vector<int> largestMultisampleCounts();
// The largest width and height a target can have: texture, renderbuffer and
// viewport limits together. Needs a current GL context.
PixelSize largestTargetSize();

class RenderTarget {
public:
    // One single-sample colour texture and a depth renderbuffer.
    RenderTarget();
    // Colour textures (multisampled or not) and a depth texture, or a depth
    // renderbuffer when withDepthTexture is false.
    RenderTarget(unsigned colorCount, bool withDepthTexture, bool multisample);
    // One single-sample colour texture and a depth renderbuffer at the
    // start-up size divided by sizeDivisor (rounded up).
    explicit RenderTarget(int sizeDivisor);

    // Builds the framebuffer; prints one line when it is not complete.
    void create(unsigned colorCount, bool withDepthTexture, bool multisample, int targetWidth, int targetHeight);

    GLuint fbo = 0;
    int width = 0;
    int height = 0;
    GLuint depthTexture = 0;
    std::vector<GLuint> colorTextures;
    bool multisampled = false;  // gives a depth renderbuffer multisample storage

private:
    void createColorTexture(GLuint texture, unsigned attachment, bool multisample, int targetWidth, int targetHeight);
    void createDepthTexture(bool multisample, int targetWidth, int targetHeight);
    void createDepthRenderbuffer(int targetWidth, int targetHeight);
};
