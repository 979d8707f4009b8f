/*
 * Stores all channels interleaved in one float vector and reads it directly, with wrap-around, or
 * blended between texels. Values may leave 0..1 while painting, because only writePng clamps them,
 * on a copy.
 */
#include "common/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include <stb_image_write.h>

namespace {

int wrap(int value, int size)
{
    // The remainder takes the sign of the dividend: for size 8, -1 gives -1 and is lifted to 7.
    int r = value % size;
    return r < 0 ? r + size : r;
}

} // namespace

Image::Image(int width, int height, int channels, float fill)
    : w(width), h(height), c(channels), data(static_cast<size_t>(width) * height * channels, fill)
{
}

float& Image::wrapped(int x, int y, int channel)
{
    return data[index(wrap(x, w), wrap(y, h), channel)];
}

float Image::wrapped(int x, int y, int channel) const
{
    return data[index(wrap(x, w), wrap(y, h), channel)];
}

float Image::sample(float x, float y, int channel) const
{
    // Moves texel centres onto integers: x = 3.0 becomes 2.5, an equal blend of columns 2 and 3.
    float fx = x - 0.5f;
    float fy = y - 0.5f;
    // floor, not a plain cast: -0.3 must give column -1 with weight 0.7, where truncation would
    // give column 0 and a negative weight.
    int x0 = static_cast<int>(std::floor(fx));
    int y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0;
    float ty = fy - y0;
    float top = wrapped(x0, y0, channel) * (1 - tx) + wrapped(x0 + 1, y0, channel) * tx;
    float bottom = wrapped(x0, y0 + 1, channel) * (1 - tx) + wrapped(x0 + 1, y0 + 1, channel) * tx;
    return top * (1 - ty) + bottom * ty;
}

void Image::setPixel(int x, int y, float r, float g, float b)
{
    at(x, y, 0) = r;
    // A single-channel image keeps r alone.
    if (c > 1) {
        at(x, y, 1) = g;
        at(x, y, 2) = b;
    }
}

float Image::mean(int channel) const
{
    // Summed in double, as a float total would lose small values on a large image.
    double sum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sum += at(x, y, channel);
    return static_cast<float>(sum / (static_cast<double>(w) * h));
}

bool Image::writePng(const std::string& path) const
{
    std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    std::vector<uint8_t> bytes(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        float v = std::clamp(data[i], 0.0f, 1.0f);
        bytes[i] = static_cast<uint8_t>(std::lround(v * 255.0f));
    }
    return stbi_write_png(path.c_str(), w, h, c, bytes.data(), w * c) != 0;
}
