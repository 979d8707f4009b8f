#include "content/TonalArtMap.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "content/MipmapChain.h"
#include "gl/DebugLabels.h"
#include "content/TightRowUnpack.h"

namespace {
// Always ten levels, whatever "levels" says: the full chain of the 512-texel
// tone images (smaller storage cannot hold ten levels).
constexpr GLsizei arrayMipLevels = 10;
// Slightly sharper than trilinear's choice, so fine hatching lines survive.
constexpr GLfloat toneLodBias = -0.1f;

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

// Levels 1 ... arrayMipLevels - 1 of a layer whose level 0 is layer0 (red
// channel only, storage size).
SmallerMipLevels layerMipChain(const std::uint8_t* layer0, int width, int height)
{
    return computeSmallerMipLevels(layer0, width, height, 1, arrayMipLevels);
}

// The chain of a tone image that fills its layer exactly, else nothing.
SmallerMipLevels chainOfFittingImage(const DecodedImage& image, const TonalArtMapSettings& settings)
{
    if (image.width != settings.width || image.height != settings.height || pixelFormatFor(image.channels) == 0)
        return {};
    if (image.channels == 1)
        return layerMipChain(image.pixels.get(), image.width, image.height);
    std::vector<std::uint8_t> red(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    copyRedIntoLayer(red, image.width, image.height, image.pixels.get(), image.width, image.height, image.channels);
    return layerMipChain(red.data(), image.width, image.height);
}

bool largerThanLayer(const DecodedImage& image, const TonalArtMapSettings& settings)
{
    return image.width > settings.width || image.height > settings.height;
}

ToneImage readToneImage(const std::string& path, const TonalArtMapSettings& settings, std::ostream& log)
{
    ToneImage tone;
    tone.image = decodeImage(path);
    if (!tone.image.decoded()) {
        log << "Texture failed to load: " << path << std::endl;
    } else if (pixelFormatFor(tone.image.channels) == 0) {
        log << "Unsupported Texture format!" << path << std::endl;
    } else if (largerThanLayer(tone.image, settings)) {
        // GL refuses such a level 0; levels computed from the image's corner
        // would hatch only from afar. The layer stays empty, as one whose
        // image is missing.
        log << "Tone image larger than its layer (" << tone.image.width << " x " << tone.image.height << ", layer "
            << settings.width << " x " << settings.height << "): " << path << std::endl;
        tone.image = {};
    } else {
        tone.redLevels = chainOfFittingImage(tone.image, settings);
    }
    return tone;
}

void uploadLayerLevels(const SmallerMipLevels& levels, int width, int height, int layer)
{
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, mipLevelSize(width, level),
                        mipLevelSize(height, level), 1, GL_RED, GL_UNSIGNED_BYTE, levels[i].data());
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
}  // namespace

TonalArtMapImages readTonalArtMap(const std::string& folder, const LayerLimitSource& layerLimit,
                                  std::ostream& log)
{
    TonalArtMapImages read;
    std::ifstream settingsFile(folder + "config.ini");
    if (settingsFile.is_open())
        read.settings = parseTonalArtMapSettings(settingsFile, folder, log);
    else
        log << "Coudn't read config file for tonal Art map " << folder << std::endl;

    const TonalArtMapSettings& settings = read.settings;
    if (!settings.complete()) {
        log << "levels or tones number missing in config file" << std::endl;
        return read;
    }
    if (settings.tones > guaranteedArrayLayers) {
        const int driverLayers = layerLimit();
        if (settings.tones > driverLayers) {
            log << "Tonal art map " << folder << "config.ini asks for " << settings.tones
                << " tones, more than the driver's " << driverLayers << " array layers; no tone is read"
                << std::endl;
            return read;
        }
    }
    for (int tone = 0; tone < settings.tones; ++tone)
        read.tones.push_back(readToneImage(toneImagePath(folder, tone), settings, log));
    return read;
}

int driverArrayLayerLimit()
{
    GLint layers = 0;
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &layers);
    return layers;
}

TonalArtMap::TonalArtMap(std::string folder, std::string name)
    : TonalArtMap(std::move(name), readTonalArtMap(folder, driverArrayLayerLimit, std::cout))
{
}

TonalArtMap::TonalArtMap(std::string name, const TonalArtMapImages& read)
    : levels(read.settings.levels), tones(read.settings.tones), width(read.settings.width),
      height(read.settings.height), name(std::move(name))
{
    if (read.settings.complete())
        loadArray(read.tones);
}

void TonalArtMap::loadArray(const std::vector<ToneImage>& toneImages)
{
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    labelObject(GL_TEXTURE, id, "tonal art map " + name);
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, arrayMipLevels, GL_R8, width, height, tones);
    // width and height take each image's size below; the chain follows the storage.
    const int storageWidth = width;
    const int storageHeight = height;
    // Settings the driver refuses (a side beyond its largest texture, say)
    // leave the array without storage: then there is no chain to fill, and
    // no layer of that size is held in memory either.
    GLint hasStorage = GL_FALSE;
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_IMMUTABLE_FORMAT, &hasStorage);

    TightRowUnpack tightRows;
    for (std::size_t tone = 0; tone < toneImages.size(); ++tone) {
        const int layer = static_cast<int>(tone);
        const DecodedImage& image = toneImages[tone].image;
        const GLenum format = pixelFormatFor(image.channels);
        if (image.decoded()) {
            width = image.width;
            height = image.height;
            // Without storage GL would refuse the upload with an error.
            if (format != 0 && hasStorage)
                glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, width, height, 1, format, GL_UNSIGNED_BYTE,
                                image.pixels.get());
        }
        if (!hasStorage)
            continue;
        // Every layer gets its chain, as glGenerateMipmap would give it.
        if (!toneImages[tone].redLevels.empty()) {
            uploadLayerLevels(toneImages[tone].redLevels, storageWidth, storageHeight, layer);
            continue;
        }
        std::vector<std::uint8_t> layer0(static_cast<std::size_t>(storageWidth) * static_cast<std::size_t>(storageHeight), 0);
        if (image.decoded() && format != 0)
            copyRedIntoLayer(layer0, storageWidth, storageHeight, image.pixels.get(), image.width, image.height,
                             image.channels);
        uploadLayerLevels(layerMipChain(layer0.data(), storageWidth, storageHeight), storageWidth, storageHeight, layer);
    }

    setSampling();
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}
