/*
 * Uploads four fixed corners once and records their layout in a vertex array, so that drawing
 * needs only that one bind.
 */
#include "gl/FullScreenQuad.h"

#include "gl/Gl.h"

namespace {

// x, y, z, u, v per corner, ordered as a counter-clockwise triangle strip so
// back-face culling keeps both triangles.
const float quadVertices[] = {
    -1.0f, 1.0f, 0.0f, 0.0f, 1.0f,
    -1.0f, -1.0f, 0.0f, 0.0f, 0.0f,
    1.0f, 1.0f, 0.0f, 1.0f, 1.0f,
    1.0f, -1.0f, 0.0f, 1.0f, 0.0f,
};
constexpr GLsizei quadStride = 5 * sizeof(float);
constexpr GLsizei quadVertexCount = 4;

} // namespace

FullScreenQuad::FullScreenQuad()
    : vao_(generateVertexArray()), vbo_(generateBuffer())
{
    glBindVertexArray(vao_);
    // glVertexAttribPointer takes its source from the buffer bound here at the time of the call,
    // so this bind has to precede both pointers.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quadVertices), quadVertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, quadStride, nullptr);
    glEnableVertexAttribArray(1);
    // Texture coordinates start after the three position floats, at byte 12 of each 20-byte
    // vertex.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, quadStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

void FullScreenQuad::draw() const
{
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, quadVertexCount);
    glBindVertexArray(0);
}
