#pragma once
// Everything a model takes from disk, read without GL: the imported meshes
// and materials, every texture decoded with its mip chain, every tonal-art-
// map folder, and the lines the reading printed. The images are then
// uploaded, by the Model or ahead of it in a context that shares its objects
// with the Model's. Being GL-free, the read may run on a thread of its own
// while the GL objects are made (see ModelReadAhead).

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
    struct TextureEntry {
        std::string path;  // as the material names it
        TextureImage read;
    };
    struct TonalArtMapEntry {
        std::string name;  // the diffuse texture path it belongs to
        TonalArtMapImages read;
    };

    std::string directory;  // the model file's folder
    bool imported = false;  // false after an import error; the lists are then empty
    std::vector<Mesh> meshes;  // grouped by material, no GL objects yet
    std::vector<Material> materials;
    std::vector<TextureEntry> textures;          // index = the materials' texture indices
    std::vector<TonalArtMapEntry> tonalArtMaps;  // index = the materials' tonal-art-map indices
    std::string messages;  // the lines loading prints, in the order it meets them

    // Images uploaded while the read went on, to bound what it holds (see
    // DriverQueries::makeRoom); index-aligned with textures and tonalArtMaps
    // (possibly shorter), taken over by the uploads.
    std::vector<std::optional<Texture>> texturesUploadedEarly;
    std::vector<std::optional<TonalArtMap>> tonalArtMapsUploadedEarly;
    // The most decoded bytes (level 0 and smaller levels) the read held at
    // once.
    std::size_t peakHeldImageBytes = 0;

    // Filled by uploadImages. Or the images are being uploaded by another
    // thread and follow later (see ModelReadAhead::takeImages).
    bool imagesUploaded = false;
    bool imagesFollow = false;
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
    // Called when the images read and not yet uploaded hold more than
    // heldImageBudget bytes: may upload them (uploadImagesReadSoFar) in a
    // context of its own, waiting for the driver if need be. Without it the
    // read holds every image until the upload.
    std::function<void(ModelData&)> makeRoom = {};
    std::size_t heldImageBudget = 0;
};

// Bytes the decoded images of data hold (level 0 and the smaller levels).
std::size_t heldImageBytes(const ModelData& data);

// Uploads, in the current context, every image read and not uploaded yet,
// into data's early lists, and frees their pixels.
void uploadImagesReadSoFar(ModelData& data);

// Fills the meshes and materials from the scene file, asking the catalogue
// for each image path and printing to the stream: the import in the helper
// process, or a stand-in.
using MeshImport = std::function<bool(MaterialTextureCatalogue&, std::vector<Mesh>&, std::vector<Material>&,
                                      std::ostream&)>;

// Imports the scene file at path (in the import helper, unless import says
// otherwise) and reads every image its materials use: each texture path
// once, printed when first met, each tonal-art-map folder once.
ModelData readModelData(const std::string& path, const DriverQueries& driver);
ModelData readModelData(const std::string& path, const DriverQueries& driver, const MeshImport& import);

// Uploads every image read into textures of the current context and frees
// the decoded pixels.
void uploadImages(ModelData& data);

// The same uploads shared between threads, each with a context of its own
// current (the contexts share their objects): every upload() takes the next
// image nobody took yet, uploads it and frees its pixels, until none is left.
// Once every upload() has returned and each context has finished its work,
// finish() hands the textures to the data. An image whose upload throws
// (memory running out) is reported in one line and gets a record without an
// image, so the materials' indices stay valid.
class ImageUploads {
public:
    explicit ImageUploads(ModelData& data);
    void upload();
    void finish();

private:
    void uploadOne(std::size_t image);

    ModelData& data;
    std::atomic<std::size_t> nextImage{0};  // textures first, then tonal art maps
    std::mutex failuresMutex;
    std::string failures;  // one line per image that threw; printed by finish()
    std::vector<std::optional<Texture>> textures;
    std::vector<std::optional<TonalArtMap>> tonalArtMaps;
};
