/*
 * Hands a frame's tightly packed RGB rows to stb_image_write, whose zero result on failure becomes
 * false.
 */
#include "capture/PngWriter.h"

#include <stb/stb_image_write.h>

namespace {
constexpr int rgbChannels = 3;
}

bool writePng(const std::string& path, const FrameImage& image)
{
    return stbi_write_png(path.c_str(), image.width, image.height, rgbChannels, image.rgb.data(),
                          image.width * rgbChannels) != 0;
}
