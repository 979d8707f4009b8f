/*
 * Decodes image files through stb_image and builds the smaller mip levels from the decoded pixels,
 * each level from the one before.
 */
#include "content/DecodedImage.h"

#include <stb/stb_image.h>

#include "content/MipmapChain.h"

namespace {
// Decode with the file's own channel count.
constexpr int keepFileChannels = 0;
}

void DecodedImage::PixelsDeleter::operator()(unsigned char* pixels) const
{
    // The pixels come from stb_image, so its own free function must release them.
    stbi_image_free(pixels);
}

DecodedImage decodeImage(const std::string& path)
{
    DecodedImage image;
    image.pixels.reset(stbi_load(path.c_str(), &image.width, &image.height, &image.channels, keepFileChannels));
    if (!image.decoded())
        image.width = image.height = image.channels = 0;
    return image;
}

SmallerMipLevels computeSmallerMipLevels(const std::uint8_t* level0, int width, int height, int channels,
                                         int levelCount)
{
    SmallerMipLevels levels;
    const std::uint8_t* above = level0;
    for (int index = 1; index < levelCount; ++index) {
        levels.push_back(halveImage(above, mipLevelSize(width, index - 1), mipLevelSize(height, index - 1), channels));
        // Points into the level just stored, which the next pass halves. A levelCount of 1 gives
        // no levels.
        above = levels.back().data();
    }
    return levels;
}
