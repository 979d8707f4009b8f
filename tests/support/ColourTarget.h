#pragma once
// A square colour texture on a framebuffer of its own, bound with the
// viewport on it, for tests that draw and read pixels back. Unbinds and
// deletes both when it goes.

#include "gl/Gl.h"

struct ColourTarget {
    explicit ColourTarget(int side, GLenum format = GL_RGBA8);
    ~ColourTarget();
    ColourTarget(const ColourTarget&) = delete;
    ColourTarget& operator=(const ColourTarget&) = delete;

    GLuint texture = 0;
    GLuint framebuffer = 0;
    bool complete = false;
};
