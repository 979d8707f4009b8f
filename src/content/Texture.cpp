#include "content/Texture.h"

#include <iostream>

#include <stb/stb_image.h>

#include "content/TightRowUnpack.h"

namespace {
// Decode with the file's own channel count.
constexpr int keepFileChannels = 0;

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}
}

GLuint loadTexture2D(const std::string& fullPath, int& width, int& height, int& channels)
{
    GLuint textureId = 0;
    glGenTextures(1, &textureId);

    width = height = channels = 0;
    unsigned char* pixels = stbi_load(fullPath.c_str(), &width, &height, &channels, keepFileChannels);
    if (pixels == nullptr) {
        width = height = channels = 0;
        std::cout << "Texture failed to load: " << fullPath << std::endl;
        stbi_image_free(pixels);
        return textureId;
    }

    glBindTexture(GL_TEXTURE_2D, textureId);
    const GLenum format = pixelFormatFor(channels);
    if (format == 0) {
        std::cout << "Unsupported Texture format!" << fullPath << std::endl;
    } else {
        TightRowUnpack tightRows;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                     GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    setSampling();
    glBindTexture(GL_TEXTURE_2D, 0);

    stbi_image_free(pixels);
    return textureId;
}

Texture::Texture(std::string path, std::string directory)
    : directory(std::move(directory)), path(std::move(path))
{
    id = loadTexture2D(this->directory + "/" + this->path, width, height, channels);
}
