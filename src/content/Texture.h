#pragma once
// A material's image (diffuse, specular, normal or height map) as a
// mipmapped, repeating GL 2D texture, loaded once at import.

#include <string>

#include "app/Gl.h"

// Decodes fullPath (file's own channel count, no vertical flip) and uploads it
// with a full mipmap chain. Failures print one line; the returned texture name
// is valid in every case, without an image when loading failed.
GLuint loadTexture2D(const std::string& fullPath, int& width, int& height, int& channels);

struct Texture {
    // Loads directory + "/" + path at once.
    Texture(std::string path, std::string directory);

    std::string directory;  // the model's folder, no trailing separator
    std::string path;       // as the material names it: the model's cache key
    int width = 0;          // informational; 0 when decoding failed
    int height = 0;
    int channels = 0;
    GLuint id = 0;          // GL_TEXTURE_2D name
};
