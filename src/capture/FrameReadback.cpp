#include "capture/FrameReadback.h"

#include <algorithm>
#include <array>

#include "gl/Gl.h"

namespace {

constexpr int rgbChannels = 3;
// A colour no clear of the demo uses, with every channel distinct.
const std::array<std::uint8_t, 3> probeColor{51, 153, 204};

} // namespace

FrameImage readBackBuffer(int width, int height)
{
    FrameImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * height * rgbChannels);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.rgb.data());

    // GL rows start at the bottom; images start at the top.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * rgbChannels;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.rgb.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                         image.rgb.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                         image.rgb.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
    return image;
}

bool backBufferReadsBack(int width, int height)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The clear carries its own value: the context's clear colour is
    // neither read nor changed.
    const GLfloat probe[4] = {probeColor[0] / 255.0f, probeColor[1] / 255.0f, probeColor[2] / 255.0f, 1.0f};
    glClearBufferfv(GL_COLOR, 0, probe);

    const FrameImage image = readBackBuffer(width, height);
    // Corners and centre cover a window larger than the screen as well.
    const int xs[] = {0, width / 2, width - 1};
    const int ys[] = {0, height / 2, height - 1};
    for (int x : xs)
        for (int y : ys)
            if (!std::equal(probeColor.begin(), probeColor.end(), image.pixel(x, y)))
                return false;
    return true;
}
