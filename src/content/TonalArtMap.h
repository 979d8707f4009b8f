#pragma once
// The hatching tones that belong to one diffuse texture: one grey image per
// tone in a folder, loaded into a single-channel GL 2D texture array with a
// full mipmap chain.

#include <string>

#include "app/Gl.h"

struct TonalArtMap {
    // Reads folder + "config.ini" and, when all four settings are non-zero,
    // loads the array at once. folder ends with a separator.
    TonalArtMap(std::string folder, std::string name);

    // Creates the array and uploads folder + "tone<i>/level0.png" into layer i.
    void loadArray(const std::string& folder);

    GLuint id = 0;     // GL_TEXTURE_2D_ARRAY name; 0 when no array was made
    int levels = 0;    // must be present, otherwise unused
    int tones = 0;     // layer count
    int width = 0;     // storage size; afterwards the last decoded image's
    int height = 0;
    std::string name;  // the diffuse texture path: the model's cache key
};
