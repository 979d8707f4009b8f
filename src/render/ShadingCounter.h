#pragma once
// The atomic counter a measuring build of the scene program counts its
// invocations on (see MainShader::countShadingInEveryVariant): zeroed and
// bound at the start of each scene pass, read after the frame. The read
// waits for the GPU, so only a measuring run (the capture's
// --count-shading) has one.

#include <cstdint>

#include "gl/GlName.h"

class ShadingCounter {
public:
    // Needs a current GL context.
    ShadingCounter();

    // Zeroes the count and binds it where the program counts.
    void startPass() const;
    // What the programs counted since the last startPass.
    std::uint64_t count() const;

private:
    BufferName buffer;
};
