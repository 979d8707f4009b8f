#pragma once
// Everything a model takes from disk, read without GL: the imported meshes
// and materials, every texture decoded with its mip chain, every tonal-art-
// map folder, and the lines the reading printed. The images are then
// uploaded by the Model, on the GL thread. Being GL-free, the read may run
// on a thread of its own while the GL objects are made (see ModelReadAhead).

#include <functional>
#include <string>
#include <vector>

#include "content/ImageQueue.h"
#include "content/Material.h"
#include "content/Mesh.h"
#include "content/ModelImport.h"
#include "content/TonalArtMap.h"
#include "content/Texture.h"

// The GL textures made from a model's images, in the order of its lists.
struct UploadedImages {
    std::vector<Texture> textures;
    std::vector<TonalArtMap> tonalArtMaps;
};

struct ModelData {
    using TextureEntry = NamedTextureImage;
    using TonalArtMapEntry = NamedTonalArtMapImages;

    std::string directory;  // the model file's folder
    bool imported = false;  // false after an import error; the lists are then empty
    std::vector<Mesh> meshes;  // grouped by material, no GL objects yet
    std::vector<Material> materials;
    // index = the materials' texture and tonal-art-map indices; with a
    // hand-over, the entries keep their names and the images go on.
    std::vector<TextureEntry> textures;
    std::vector<TonalArtMapEntry> tonalArtMaps;
    std::string messages;  // the lines loading prints, in the order it meets them

    // The most decoded bytes (level 0 and smaller levels) the read held at
    // once, images handed over and not yet uploaded included.
    std::size_t peakHeldImageBytes = 0;

    // Filled by uploadImages.
    bool imagesUploaded = false;
    UploadedImages uploaded;
};

// What the reading asks of a driver that may not be there yet.
struct DriverQueries {
    // Asked only for a tonal art map with more tones than every driver
    // holds; may wait for the driver.
    LayerLimitSource arrayLayerLimit;
    // True once it is known that no driver will come: every image from then
    // on is left unread. Never waits.
    std::function<bool()> gone;
};

// Bytes the decoded images of data hold (level 0 and the smaller levels).
std::size_t heldImageBytes(const ModelData& data);

// Fills the meshes and materials from the scene file, asking the catalogue
// for each image path and printing to the stream: the import in the helper
// process, or a stand-in.
using MeshImport = std::function<bool(MaterialTextureCatalogue&, std::vector<Mesh>&, std::vector<Material>&,
                                      std::ostream&)>;

// Imports the scene file at path (in the import helper, unless import says
// otherwise) and reads every image its materials use: each texture path
// once, printed when first met, each tonal-art-map folder once. With a
// hand-over, each image read goes there (in the lists' order) instead of
// staying in the data.
ModelData readModelData(const std::string& path, const DriverQueries& driver);
ModelData readModelData(const std::string& path, const DriverQueries& driver, const MeshImport& import,
                        ImageQueue* handoff = nullptr);

// Uploads every image read into textures of the current context and frees
// the decoded pixels.
void uploadImages(ModelData& data);

// Uploads one image handed over, appending it to its list in uploaded; an
// upload that throws adds a record without image and a line to failures.
void uploadImage(ReadImage& image, const std::string& directory, UploadedImages& uploaded, std::string& failures);

// Deletes the GL objects of images uploaded for a read that failed after.
void releaseImages(UploadedImages& uploaded);
