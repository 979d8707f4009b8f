#pragma once
// The brightness overlay: a full-window quad blended over the finished frame
// while the user has raised the brightness (F6/F7).

#include "gl/Gl.h"
#include "gl/GlName.h"
#include "gl/PassState.h"
#include "shaders/Shader.h"

// Below this the overlay is not drawn at all.
constexpr float overlayThreshold = 0.01f;

// The overlay's own quad: four corners and six indices, with the index
// buffer recorded in the vertex array.
struct OverlayQuad {
    OverlayQuad();

    VertexArrayName vao;
    BufferName vbo;
    BufferName ebo;
};

class FullScreenQuad;

class BrightnessOverlay {
public:
    // Builds the quad and the program ("brightness_vs.txt", "brightness_fs.txt").
    BrightnessOverlay();

    // The overlay's pass over the finished frame in the window: kept,
    // blended over by alpha.
    static PassState passState(const PassTarget& window);

    // Blends the overlay over the bound framebuffer when brightness is high
    // enough: once with its own quad and once with the full-screen one.
    void draw(float brightness, const FullScreenQuad& fullScreen);

    // Built in this order: the quad, then its program.
    OverlayQuad quad;
    Shader shader;
    Uniform<float> brightness = shader.uniform<float>("brightness");
};
