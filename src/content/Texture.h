#pragma once
// A material's image (diffuse, specular, normal or height map) as a
// mipmapped, repeating GL 2D texture, loaded once at import. Reading (decoding
// and the mip chain) is GL-free and may run ahead on another thread; the
// upload then needs the context.

#include <ostream>
#include <string>

#include "gl/Gl.h"
#include "gl/GlName.h"
#include "content/DecodedImage.h"

// A material image read ahead of its upload.
struct TextureImage {
    DecodedImage image;
    SmallerMipLevels smallerLevels;  // down to 1 x 1; empty for images no texture is made from
};

// Decodes fullPath (file's own channel count, no vertical flip) and computes
// its mip chain. An image that cannot be decoded, or has one or two
// channels, prints its line to log and leaves no chain.
TextureImage readTextureImage(const std::string& fullPath, std::ostream& log);

// Uploads the image with its chain. The returned texture name is valid in
// every case, without an image when reading failed.
TextureName uploadTexture2D(const TextureImage& read);

// A tiny texture made as an RGB image's (same format, sampling and a mip
// chain), bound where a material has no map. A software rasteriser
// (llvmpipe) generates a program's code per set of bound textures' formats
// and sampling, so an emptied unit made each mix of maps a new code
// generation at its first draw (one to two seconds each on two cores);
// with the stand-in every mix of an RGB scene shares one. The program does
// not read it ("controls" says the map is absent).
TextureName absentMapStandIn();

// Reads (printing to standard output) and uploads at once.
TextureName loadTexture2D(const std::string& fullPath, int& width, int& height, int& channels);

// Move-only: the texture is deleted with it.
struct Texture {
    // Loads directory + "/" + path at once.
    Texture(std::string path, std::string directory);
    // Uploads an image read ahead from directory + "/" + path.
    Texture(std::string path, std::string directory, const TextureImage& read);

    std::string directory;  // the model's folder, no trailing separator
    std::string path;       // as the material names it: the model's cache key
    int width = 0;          // informational; 0 when decoding failed
    int height = 0;
    int channels = 0;
    TextureName id;         // GL_TEXTURE_2D
};

// directory + "/" + path: where a material's image is read from.
std::string textureFilePath(const std::string& directory, const std::string& path);
