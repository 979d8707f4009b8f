#pragma once
// Scoped GL_UNPACK_ALIGNMENT of 1: stb_image returns tightly packed rows, and
// with GL's default alignment of 4 an RGB or grey image whose row length is
// not a multiple of 4 bytes would be read skewed and past the end of its
// buffer. The previous alignment is restored, so no pixel-store state leaks.

#include "gl/Gl.h"

class TightRowUnpack {
public:
    TightRowUnpack()
    {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~TightRowUnpack() { glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment); }
    TightRowUnpack(const TightRowUnpack&) = delete;
    TightRowUnpack& operator=(const TightRowUnpack&) = delete;

private:
    GLint previousAlignment = 4;
};
