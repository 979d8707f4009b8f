#pragma once
// The hatching tones that belong to one diffuse texture: one grey image per
// tone in a folder, loaded into a GL 2D texture array with a full mipmap
// chain, one layer per tone. Each layer holds its tone in green and the
// next lighter tone (bare paper for the lightest) in red, so the pencil
// reads the two tones it blends in one fetch. Reading the folder is GL-free
// and may run ahead on another thread; the upload then needs the context.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gl/Gl.h"
#include "gl/GlName.h"
#include "content/DecodedImage.h"
#include "content/TonalArtMapSettings.h"

// One tone image read ahead of its upload.
struct ToneImage {
    DecodedImage image;
    // Levels 1 ... of the image's red channel (the tone), computed ahead
    // when the image fills the layer exactly; otherwise the upload computes
    // them, once it knows whether the driver made the array's storage.
    SmallerMipLevels redLevels;
};

// A tonal-art-map folder read ahead of its upload.
struct TonalArtMapImages {
    TonalArtMapSettings settings;  // an array is made when they are complete
    std::vector<ToneImage> tones;  // tone i from folder + "tone<i>/level0.png"
};

// Every GL 4 driver holds at least this many layers in an array texture.
constexpr int guaranteedArrayLayers = 2048;

// The driver's array layer count, which may have to wait for the driver.
using LayerLimitSource = std::function<int()>;

// Reads folder + "config.ini" and, when its settings are complete, every
// tone image, printing the designed lines to log. A tone image wider or
// taller than the layers is reported and dropped (its layer stays empty,
// every level). More tones than the
// driver's array layers can never be stored: one line says so and no tone
// image is read (a huge count would otherwise mean billions of reads). The
// driver's count is asked for only when there are more tones than every
// driver holds, so a read ahead of the driver need not wait for it.
TonalArtMapImages readTonalArtMap(const std::string& folder, const LayerLimitSource& layerLimit,
                                  std::ostream& log);

// The driver's GL_MAX_ARRAY_TEXTURE_LAYERS; needs a current context.
int driverArrayLayerLimit();

// Move-only: the array is deleted with it.
struct TonalArtMap {
    // Reads folder (ending with a separator) and uploads at once.
    TonalArtMap(std::string folder, std::string name);
    // Uploads a folder read ahead.
    TonalArtMap(std::string name, const TonalArtMapImages& read);

    TextureName id;    // GL_TEXTURE_2D_ARRAY; 0 when no array was made
    int levels = 0;    // must be present, otherwise unused
    int tones = 0;     // layer count
    int width = 0;     // storage size; afterwards the last decoded image's
    int height = 0;
    std::string name;  // the diffuse texture path: the model's cache key

private:
    // Creates the array and uploads each tone image into its layer (green)
    // and the next layer (red).
    void loadArray(const std::vector<ToneImage>& toneImages);
};
