#pragma once
// The next smaller mipmap level of an 8-bit image, computed on the CPU: each
// texel is the rounded mean of the 2 x 2 texels it covers (a side of one
// texel pairs with itself; on an odd side the last row or column is left
// out, since GL's halved sizes round down). For the tonal art maps' tone
// chains (measured when their arrays held one channel) on a software
// rasteriser, this and an upload per level cost about half of
// glGenerateMipmap, which renders each level as a pass of its own
// (for RGB textures the two cost about the same). GL-free.

#include <cstdint>
#include <vector>

// Size of level `level` of a chain whose level 0 has `size` texels on a side.
int mipLevelSize(int size, int level);

// Number of levels of a full chain down to 1 x 1.
int fullMipLevelCount(int width, int height);

// Halves a tightly packed image of width x height texels with `channels`
// bytes each into mipLevelSize(width, 1) x mipLevelSize(height, 1).
std::vector<std::uint8_t> halveImage(const std::uint8_t* pixels, int width, int height, int channels);
