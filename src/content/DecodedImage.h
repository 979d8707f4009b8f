#pragma once
// An image file decoded on the CPU, with the smaller mip levels computed from
// it, held until a GL upload. Reading needs no GL, so it can run on a thread
// of its own while the GL objects are made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Levels 1, 2, ... of a mip chain; level 0 is kept elsewhere.
using SmallerMipLevels = std::vector<std::vector<std::uint8_t>>;

struct DecodedImage {
    struct PixelsDeleter {
        void operator()(unsigned char* pixels) const;
    };

    int width = 0;      // 0 when decoding failed
    int height = 0;
    int channels = 0;   // the file's own channel count
    // Level 0 as decoded (tightly packed rows, no vertical flip); null when
    // decoding failed.
    std::unique_ptr<unsigned char, PixelsDeleter> pixels;

    bool decoded() const { return pixels != nullptr; }
};

// Decodes path with the file's own channel count. Fails quietly: the caller
// prints its own line.
DecodedImage decodeImage(const std::string& path);

// Levels 1 ... levelCount - 1 of an image of width x height texels with
// `channels` bytes each, every one the 2 x 2 mean of the level above.
SmallerMipLevels computeSmallerMipLevels(const std::uint8_t* level0, int width, int height, int channels,
                                         int levelCount);
