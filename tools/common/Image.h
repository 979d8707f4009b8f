#pragma once
// A floating-point image (values 0..1 per channel) that painters draw into,
// with wrap-around access for tileable textures, written out as 8-bit PNG.

#include <string>
#include <vector>

class Image {
public:
    Image(int width, int height, int channels, float fill = 0.0f);

    int width() const { return w; }
    int height() const { return h; }
    int channels() const { return c; }

    float& at(int x, int y, int channel) { return data[index(x, y, channel)]; }
    float at(int x, int y, int channel) const { return data[index(x, y, channel)]; }
    // Coordinates wrap around both edges: the image is a tile.
    float& wrapped(int x, int y, int channel);
    float wrapped(int x, int y, int channel) const;
    // Bilinear sample at texel coordinates (texel centres at integer + 0.5), wrapping.
    float sample(float x, float y, int channel) const;

    void setPixel(int x, int y, float r, float g, float b);

    // Mean of one channel over the whole image.
    float mean(int channel) const;

    // Writes an 8-bit PNG with the image's own channel count; values are
    // clamped to 0..1 and rounded. Creates missing parent folders.
    bool writePng(const std::string& path) const;

private:
    size_t index(int x, int y, int channel) const
    {
        return (static_cast<size_t>(y) * w + x) * c + channel;
    }

    int w;
    int h;
    int c;
    std::vector<float> data;
};

// Smallest image value difference that survives 8-bit quantisation.
constexpr float kByteStep = 1.0f / 255.0f;
