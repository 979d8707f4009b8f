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

// A texel of bare paper: no ink.
constexpr std::uint8_t paperValue = 255;

// One level of a layer as uploaded: red from lighter, green from darker,
// texel by texel (the two are levels of the same size).
std::vector<std::uint8_t> interleaveTonePair(const std::vector<std::uint8_t>& lighter,
                                             const std::vector<std::uint8_t>& darker)
{
    std::vector<std::uint8_t> pairs(2 * darker.size());
    for (std::size_t i = 0; i < darker.size(); ++i) {
        pairs[2 * i] = lighter[i];
        pairs[2 * i + 1] = darker[i];
    }
    return pairs;
}

// Level 0 and the smaller levels of one tone's red channel, at the
// storage's size: what a single-channel layer of that tone would hold.
struct ToneChain {
    std::vector<std::uint8_t> level0;
    SmallerMipLevels smaller;
};

ToneChain chainOfTone(const ToneImage& tone, int storageWidth, int storageHeight)
{
    ToneChain chain;
    chain.level0.assign(static_cast<std::size_t>(storageWidth) * static_cast<std::size_t>(storageHeight), 0);
    const DecodedImage& image = tone.image;
    if (image.decoded() && pixelFormatFor(image.channels) != 0)
        copyRedIntoLayer(chain.level0, storageWidth, storageHeight, image.pixels.get(), image.width, image.height,
                         image.channels);
    chain.smaller = tone.redLevels.empty() ? layerMipChain(chain.level0.data(), storageWidth, storageHeight)
                                           : tone.redLevels;
    return chain;
}

// Bare paper in every level: no ink anywhere.
ToneChain paperChain(int storageWidth, int storageHeight)
{
    ToneChain chain;
    chain.level0.assign(static_cast<std::size_t>(storageWidth) * static_cast<std::size_t>(storageHeight), paperValue);
    chain.smaller = layerMipChain(chain.level0.data(), storageWidth, storageHeight);
    return chain;
}

const std::vector<std::uint8_t>& levelOf(const ToneChain& chain, std::size_t level)
{
    return level == 0 ? chain.level0 : chain.smaller[level - 1];
}

// Uploads every level of one layer: red from the lighter chain, green from
// the darker.
void uploadPairedLayer(const ToneChain& lighter, const ToneChain& darker, int storageWidth, int storageHeight,
                       int layer)
{
    for (std::size_t level = 0; level <= darker.smaller.size(); ++level) {
        const std::vector<std::uint8_t> texels = interleaveTonePair(levelOf(lighter, level), levelOf(darker, level));
        const int levelIndex = static_cast<int>(level);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, levelIndex, 0, 0, layer, mipLevelSize(storageWidth, levelIndex),
                        mipLevelSize(storageHeight, levelIndex), 1, GL_RG, GL_UNSIGNED_BYTE, texels.data());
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
    id = generateTexture();
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    labelObject(GL_TEXTURE, id, "tonal art map " + name);
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, arrayMipLevels, GL_RG8, width, height, tones);
    // width and height take each image's size below; the chain follows the storage.
    const int storageWidth = width;
    const int storageHeight = height;
    // Settings the driver refuses (a side beyond its largest texture, say)
    // leave the array without storage: then there is no chain to fill, and
    // no layer of that size is held in memory either.
    GLint hasStorage = GL_FALSE;
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_IMMUTABLE_FORMAT, &hasStorage);

    TightRowUnpack tightRows;
    // Layer i holds tone i - 1 (bare paper before tone 0) in red and tone i
    // in green: the pencil reads a tone and the next lighter one in one
    // fetch. Only two tones' chains are held at a time.
    ToneChain lighter;
    if (hasStorage)
        lighter = paperChain(storageWidth, storageHeight);
    for (std::size_t tone = 0; tone < toneImages.size(); ++tone) {
        const DecodedImage& image = toneImages[tone].image;
        if (image.decoded()) {
            width = image.width;
            height = image.height;
        }
        // Without storage GL would refuse the upload with an error.
        if (!hasStorage)
            continue;
        ToneChain darker = chainOfTone(toneImages[tone], storageWidth, storageHeight);
        uploadPairedLayer(lighter, darker, storageWidth, storageHeight, static_cast<int>(tone));
        lighter = std::move(darker);
    }

    setSampling();
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}
