#pragma once
// The full-screen quad (positions and texture coordinates) drawn by every
// post pass and by the brightness overlay. Its owner (the scene) deletes it.

#include "gl/GlName.h"

class FullScreenQuad {
public:
    // Needs a current GL context.
    FullScreenQuad();

    // Draws the quad as a triangle strip with whatever program is in force.
    void draw() const;

private:
    VertexArrayName vao_;
    BufferName vbo_;
};
