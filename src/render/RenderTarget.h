#pragma once
// An off-screen framebuffer with its colour textures and, unless a
// full-screen pass needs none, a depth attachment, created once at the
// window's start-up size and never resized. The framebuffer and its
// textures carry labels for GPU debuggers. Move-only: it deletes what it
// created.

#include <initializer_list>
#include <string>
#include <vector>

#include "gl/Gl.h"
#include "gl/GlName.h"
#include "gl/PassState.h"

// The window the frame is composed for: its size and sample count.
struct FrameFormat {
    int width = 0;
    int height = 0;
    int samples = 0;
};

// Formats of the attachments; the driver's sample limits are asked for these.
constexpr GLenum targetColorFormat = GL_RGBA;
constexpr GLenum targetDepthTextureFormat = GL_DEPTH_COMPONENT;
constexpr GLenum targetDepthStencilTextureFormat = GL_DEPTH24_STENCIL8;
constexpr GLenum targetDepthRenderbufferFormat = GL_DEPTH_COMPONENT32;

// Whether the textures hold the window's samples or one per pixel.
enum class Sampling { single, multi };
// Depth that a later pass samples (a texture), the same with a stencil
// beside it (same 24-bit depth), depth only for testing, or none (a
// full-screen pass that never tests depth).
enum class Depth { none, renderbuffer, texture, textureWithStencil };

class RenderTarget {
public:
    // One colour texture per name (attachment i gets colorNames[i]), at the
    // window's size; its textures start transparent black (a depth texture
    // at 1). Prints one line when the framebuffer is not complete.
    RenderTarget(const std::string& name, const FrameFormat& window, Sampling sampling,
                 std::initializer_list<const char*> colorNames, Depth depth);

    // The whole target with all its colour attachments, as a pass draws
    // into it.
    PassTarget passTarget() const;

    FramebufferName fbo;
    int width = 0;
    int height = 0;
    int samples = 0;  // of multisampled attachments
    TextureName depthTexture;
    std::vector<TextureName> colorTextures;
    std::vector<GLenum> colorAttachments;  // GL_COLOR_ATTACHMENT0 + i for each texture
    bool multisampled = false;
    bool hasStencil = false;  // beside the depth texture
    RenderbufferName depthRenderbuffer;

private:
    void createColorTexture(GLuint texture, unsigned attachment);
    void createDepthTexture(GLenum format, GLenum attachment);
    void createDepthRenderbuffer();
    void clearTextures() const;
};
