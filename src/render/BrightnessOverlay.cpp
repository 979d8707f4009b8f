#include "render/BrightnessOverlay.h"

#include "gl/FullScreenQuad.h"

namespace {

const float overlayPositions[] = {
    1.0f, 1.0f, 0.0f,
    1.0f, -1.0f, 0.0f,
    -1.0f, -1.0f, 0.0f,
    -1.0f, 1.0f, 0.0f,
};
// Two counter-clockwise triangles covering normalised device space.
const GLuint overlayIndices[] = {0, 3, 1, 1, 3, 2};
constexpr GLsizei overlayIndexCount = 6;
constexpr GLsizei positionStride = 3 * sizeof(float);

} // namespace

OverlayQuad::OverlayQuad()
{
    vao = generateVertexArray();
    vbo = generateBuffer();
    ebo = generateBuffer();
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(overlayPositions), overlayPositions, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(overlayIndices), overlayIndices, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, positionStride, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The index buffer binding stays recorded in the vertex array.
    glBindVertexArray(0);
}

void BrightnessOverlay::draw(float currentBrightness, const FullScreenQuad& fullScreen)
{
    if (currentBrightness < overlayThreshold)
        return;
    shader.use();
    shader.set(brightness, currentBrightness);
    glBindVertexArray(quad.vao);
    glDrawElements(GL_TRIANGLES, overlayIndexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    fullScreen.draw();
}

PassState BrightnessOverlay::passState(const PassTarget& window)
{
    PassState pass;
    pass.target = window;
    pass.blending = alphaOver;
    // Tested against the depth the window was cleared to, and written: of
    // the two quads, which lie at the same depth, only the first passes.
    pass.depthTest = GL_LESS;
    pass.depthWrite = true;
    pass.culling = Culling::backFaces;
    return pass;
}

BrightnessOverlay::BrightnessOverlay()
    : shader("brightness_vs.txt", "brightness_fs.txt")
{
}
