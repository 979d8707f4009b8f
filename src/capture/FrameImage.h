#pragma once
// One captured frame: 8-bit RGB pixels, rows top to bottom, tightly packed.

#include <cstdint>
#include <vector>

struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes

    const std::uint8_t* pixel(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};
