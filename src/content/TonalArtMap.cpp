#include "content/TonalArtMap.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include <stb/stb_image.h>

#include "content/MipmapChain.h"
#include "content/TightRowUnpack.h"
#include "content/TonalArtMapSettings.h"

namespace {
// Always ten levels, whatever "levels" says: the full chain of the 512-texel
// tone images (smaller storage cannot hold ten levels).
constexpr GLsizei arrayMipLevels = 10;
// Slightly sharper than trilinear's choice, so fine hatching lines survive.
constexpr GLfloat toneLodBias = -0.1f;
constexpr int keepFileChannels = 0;

// Returns 0 for channel counts no layer is uploaded from (grey-alpha).
GLenum pixelFormatFor(int channels)
{
    switch (channels) {
    case 1: return GL_RED;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: return 0;
    }
}

std::string toneImagePath(const std::string& folder, int tone)
{
    return folder + "tone" + std::to_string(tone) + "/level" + "0" + ".png";
}

// The red channel of an image, placed in the corner of a zeroed layer of the
// storage's size, as the upload leaves level 0 of that layer (the rest of a
// layer that no image fills reads as zero on the driver too).
void copyRedIntoLayer(std::vector<std::uint8_t>& layer, int layerWidth, int layerHeight, const unsigned char* pixels,
                      int imageWidth, int imageHeight, int channels)
{
    const int rows = std::min(imageHeight, layerHeight);
    const int columns = std::min(imageWidth, layerWidth);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            layer[static_cast<std::size_t>(y) * layerWidth + x] =
                pixels[(static_cast<std::size_t>(y) * imageWidth + x) * channels];
}

// Levels 1 ... arrayMipLevels - 1 of one layer, computed on the CPU (see
// MipmapChain.h) from its level 0.
void uploadLayerMipChain(std::vector<std::uint8_t> level, int width, int height, int layer)
{
    for (int index = 1; index < arrayMipLevels; ++index) {
        level = halveImage(level.data(), mipLevelSize(width, index - 1), mipLevelSize(height, index - 1), 1);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, index, 0, 0, layer, mipLevelSize(width, index),
                        mipLevelSize(height, index), 1, GL_RED, GL_UNSIGNED_BYTE, level.data());
    }
}

void setSampling()
{
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_LOD_BIAS, toneLodBias);
}
}

TonalArtMap::TonalArtMap(std::string folder, std::string name)
    : name(std::move(name))
{
    TonalArtMapSettings settings;
    std::ifstream settingsFile(folder + "config.ini");
    if (settingsFile.is_open())
        settings = parseTonalArtMapSettings(settingsFile, folder);
    else
        std::cout << "Coudn't read config file for tonal Art map " << folder << std::endl;
    levels = settings.levels;
    tones = settings.tones;
    width = settings.width;
    height = settings.height;

    if (settings.complete())
        loadArray(folder);
    else
        std::cout << "levels or tones number missing in config file" << std::endl;
}

void TonalArtMap::loadArray(const std::string& folder)
{
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, arrayMipLevels, GL_R8, width, height, tones);
    // width and height take each image's size below; the chain follows the storage.
    const int storageWidth = width;
    const int storageHeight = height;
    // Settings the driver refuses (a side beyond its largest texture, say)
    // leave the array without storage: then there is no chain to fill, and
    // no layer of that size is held in memory either.
    GLint hasStorage = GL_FALSE;
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_IMMUTABLE_FORMAT, &hasStorage);
    const std::size_t layerSize =
        hasStorage ? static_cast<std::size_t>(storageWidth) * static_cast<std::size_t>(storageHeight) : 0;

    TightRowUnpack tightRows;
    for (int tone = 0; tone < tones; ++tone) {
        std::vector<std::uint8_t> layer(layerSize, 0);  // red channel of level 0
        const std::string path = toneImagePath(folder, tone);
        int imageWidth = 0;
        int imageHeight = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &imageWidth, &imageHeight, &channels, keepFileChannels);
        if (pixels == nullptr) {
            std::cout << "Texture failed to load: " << path << std::endl;
        } else {
            width = imageWidth;
            height = imageHeight;
            const GLenum format = pixelFormatFor(channels);
            if (format == 0) {
                std::cout << "Unsupported Texture format!" << path << std::endl;
            } else {
                glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, tone, width, height, 1, format,
                                GL_UNSIGNED_BYTE, pixels);
                if (hasStorage)
                    copyRedIntoLayer(layer, storageWidth, storageHeight, pixels, width, height, channels);
            }
            stbi_image_free(pixels);
        }
        // Every layer gets its chain, as glGenerateMipmap would give it.
        if (hasStorage)
            uploadLayerMipChain(std::move(layer), storageWidth, storageHeight, tone);
    }

    setSampling();
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}
