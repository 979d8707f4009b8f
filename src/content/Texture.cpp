/*
 * Turns an image file into a GL 2D texture in two steps: reading decodes the pixels and computes
 * the smaller mip levels without touching GL, and uploading sends them to a new texture in the
 * current context. The Texture constructors either run both steps at once or take a finished read.
 * A failed read travels on as a TextureImage without pixels, so the upload still returns a name.
 */
#include "content/Texture.h"

#include <iostream>

#include "content/MipmapChain.h"
#include "content/TightRowUnpack.h"
#include "gl/DebugLabels.h"

namespace {

// Returns 0 for channel counts a 2D texture is not made from (grey and
// grey-alpha images).
GLenum pixelFormatFor(int channels)
{
    switch (channels) {
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: return 0;
    }
}

void setSampling()
{
    // These act on whichever texture is bound, so callers bind theirs first. The mipmapped
    // minification filter needs the chain complete down to 1 x 1, or the texture samples as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void uploadLevel(int level, GLenum format, int width, int height, const void* pixels)
{
    // Width and height are those of level 0 for every level; the level's own size is derived here.
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), mipLevelSize(width, level),
                 mipLevelSize(height, level), 0, format, GL_UNSIGNED_BYTE, pixels);
}

}  // namespace

TextureName absentMapStandIn()
{
    // Two levels: a texture of one level takes another code path too.
    constexpr int size = 2;
    constexpr int channels = 3;
    // Rows padded to the default unpack alignment of 4 bytes.
    constexpr int paddedRow = 8;
    // A row of two RGB texels takes 6 bytes, padded to 8, so 16 bytes cover level 0; the 1 x 1
    // level reads the start of the same buffer.
    const unsigned char black[size * paddedRow] = {};
    TextureName texture = generateTexture();
    glBindTexture(GL_TEXTURE_2D, texture);
    for (int level = 0; level < fullMipLevelCount(size, size); ++level)
        uploadLevel(level, pixelFormatFor(channels), size, size, black);
    setSampling();
    glBindTexture(GL_TEXTURE_2D, 0);
    labelObject(GL_TEXTURE, texture, "absent map stand-in");
    return texture;
}

TextureImage readTextureImage(const std::string& fullPath, std::ostream& log)
{
    TextureImage read;
    read.image = decodeImage(fullPath);
    const DecodedImage& image = read.image;
    if (!image.decoded()) {
        log << "Texture failed to load: " << fullPath << std::endl;
    } else if (pixelFormatFor(image.channels) == 0) {
        // The pixels and size stay in the result; only the chain is missing.
        log << "Unsupported Texture format!" << fullPath << std::endl;
    } else {
        // The chain glGenerateMipmap would build, computed here so that it
        // costs the GL thread nothing but the upload.
        read.smallerLevels = computeSmallerMipLevels(image.pixels.get(), image.width, image.height,
                                                     image.channels, fullMipLevelCount(image.width, image.height));
    }
    return read;
}

TextureName uploadTexture2D(const TextureImage& read)
{
    TextureName textureId = generateTexture();
    const DecodedImage& image = read.image;
    if (!image.decoded())
        return textureId;

    glBindTexture(GL_TEXTURE_2D, textureId);
    const GLenum format = pixelFormatFor(image.channels);
    // Grey images arrive here decoded but get no levels, only sampling state.
    if (format != 0) {
        // Must outlive every upload in this block: a 5-texel RGB row is 15 bytes, which alignment
        // 4 would step over as 16.
        TightRowUnpack tightRows;
        uploadLevel(0, format, image.width, image.height, image.pixels.get());
        // The chain starts below the full image, so entry 0 is level 1.
        for (std::size_t i = 0; i < read.smallerLevels.size(); ++i)
            uploadLevel(static_cast<int>(i) + 1, format, image.width, image.height, read.smallerLevels[i].data());
    }
    setSampling();
    glBindTexture(GL_TEXTURE_2D, 0);
    return textureId;
}

TextureName loadTexture2D(const std::string& fullPath, int& width, int& height, int& channels)
{
    const TextureImage read = readTextureImage(fullPath, std::cout);
    width = read.image.width;
    height = read.image.height;
    channels = read.image.channels;
    return uploadTexture2D(read);
}

std::string textureFilePath(const std::string& directory, const std::string& path)
{
    return directory + "/" + path;
}

Texture::Texture(std::string path, std::string directory)
    : directory(std::move(directory)), path(std::move(path))
{
    // The parameters of the same names have been moved from, hence the members through this.
    id = loadTexture2D(textureFilePath(this->directory, this->path), width, height, channels);
    labelObject(GL_TEXTURE, id, this->path);
}

Texture::Texture(std::string path, std::string directory, const TextureImage& read)
    : directory(std::move(directory)), path(std::move(path)),
      width(read.image.width), height(read.image.height), channels(read.image.channels)
{
    id = uploadTexture2D(read);
    labelObject(GL_TEXTURE, id, this->path);
}
