/*
 * Box-filters 8-bit images down one mip level and does the size arithmetic of a chain. halveImage
 * takes its output size from mipLevelSize, so repeated halving yields the sizes that function
 * reports.
 */
#include "content/MipmapChain.h"

#include <algorithm>

int mipLevelSize(int size, int level)
{
    return std::max(1, size >> level);
}

int fullMipLevelCount(int width, int height)
{
    int levels = 1;
    // The longer side decides: 5 x 2 goes 5, 2, 1 and gives three levels.
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

std::vector<std::uint8_t> halveImage(const std::uint8_t* pixels, int width, int height, int channels)
{
    const int halfWidth = mipLevelSize(width, 1);
    const int halfHeight = mipLevelSize(height, 1);
    std::vector<std::uint8_t> half(static_cast<std::size_t>(halfWidth) * halfHeight * channels);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    std::uint8_t* out = half.data();
    for (int y = 0; y < halfHeight; ++y) {
        // The clamp acts only on a height of 1, where both rows become row 0. A height of 5 gives
        // two output rows from rows 0 to 3.
        const std::uint8_t* top = pixels + static_cast<std::size_t>(std::min(2 * y, height - 1)) * rowBytes;
        const std::uint8_t* bottom = pixels + static_cast<std::size_t>(std::min(2 * y + 1, height - 1)) * rowBytes;
        for (int x = 0; x < halfWidth; ++x) {
            const std::size_t left = static_cast<std::size_t>(std::min(2 * x, width - 1)) * channels;
            const std::size_t right = static_cast<std::size_t>(std::min(2 * x + 1, width - 1)) * channels;
            for (int c = 0; c < channels; ++c) {
                // The 2 rounds to nearest: 1 + 2 + 2 + 2 is 7, and 9 >> 2 gives 2.
                const unsigned sum = 2u + top[left + c] + top[right + c] + bottom[left + c] + bottom[right + c];
                *out++ = static_cast<std::uint8_t>(sum >> 2);
            }
        }
    }
    return half;
}
