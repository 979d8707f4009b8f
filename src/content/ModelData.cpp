#include "content/ModelData.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <sstream>

#include "content/IsolatedImport.h"
#include "content/ModelPaths.h"

namespace {

// Reads each new image path as the import meets it, into the model data's
// lists, and writes the lines loading prints to the log.
class ImageReader final : public MaterialTextureCatalogue {
public:
    ImageReader(ModelData& data, const DriverQueries& driver, std::ostream& log)
        : data(data), driver(driver), log(log)
    {
    }

    int textureIndex(const std::string& path) override
    {
        for (std::size_t i = 0; i < data.textures.size(); ++i)
            if (data.textures[i].path == path)
                return static_cast<int>(i);

        log << path << std::endl;
        ModelData::TextureEntry entry{path, {}};
        if (!driver.gone())
            entry.read = readTextureImage(textureFilePath(data.directory, path), log);
        data.textures.push_back(std::move(entry));
        noteImageRead();
        return static_cast<int>(data.textures.size() - 1);
    }

    int tonalArtMapIndex(const std::string& diffusePath) override
    {
        for (std::size_t i = 0; i < data.tonalArtMaps.size(); ++i)
            if (data.tonalArtMaps[i].name == diffusePath)
                return static_cast<int>(i);

        ModelData::TonalArtMapEntry entry{diffusePath, {}};
        if (!driver.gone())
            entry.read = readTonalArtMap(tonalArtMapFolder(data.directory, diffusePath), layerLimit, log);
        data.tonalArtMaps.push_back(std::move(entry));
        noteImageRead();
        return static_cast<int>(data.tonalArtMaps.size() - 1);
    }

private:
    void noteImageRead()
    {
        const std::size_t held = heldImageBytes(data);
        data.peakHeldImageBytes = std::max(data.peakHeldImageBytes, held);
        if (driver.makeRoom && held > driver.heldImageBudget)
            driver.makeRoom(data);
    }

    ModelData& data;
    const DriverQueries& driver;
    // Asked for once, by the first tonal art map that needs it.
    LayerLimitSource layerLimit = [this] {
        if (!layers)
            layers = driver.arrayLayerLimit();
        return *layers;
    };
    std::ostream& log;
    std::optional<int> layers;
};

}  // namespace

ModelData readModelData(const std::string& path, const DriverQueries& driver)
{
    return readModelData(path, driver,
                         [&path](MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                                 std::vector<Material>& materials, std::ostream& log) {
                             return importMeshesIsolated(path, textures, meshes, materials, log);
                         });
}

ModelData readModelData(const std::string& path, const DriverQueries& driver, const MeshImport& import)
{
    ModelData data;
    data.directory = modelDirectory(path);
    std::ostringstream log;
    ImageReader images(data, driver, log);
    data.imported = import(images, data.meshes, data.materials, log);
    data.messages = log.str();
    return data;
}

namespace {

std::size_t bytesOf(const DecodedImage& image, const SmallerMipLevels& levels)
{
    std::size_t bytes = 0;
    if (image.decoded())
        bytes = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                static_cast<std::size_t>(image.channels);
    for (const std::vector<std::uint8_t>& level : levels)
        bytes += level.size();
    return bytes;
}

}  // namespace

std::size_t heldImageBytes(const ModelData& data)
{
    std::size_t bytes = 0;
    for (const ModelData::TextureEntry& texture : data.textures)
        bytes += bytesOf(texture.read.image, texture.read.smallerLevels);
    for (const ModelData::TonalArtMapEntry& map : data.tonalArtMaps)
        for (const ToneImage& tone : map.read.tones)
            bytes += bytesOf(tone.image, tone.redLevels);
    return bytes;
}

void uploadImagesReadSoFar(ModelData& data)
{
    data.texturesUploadedEarly.resize(data.textures.size());
    for (std::size_t i = 0; i < data.textures.size(); ++i) {
        if (data.texturesUploadedEarly[i])
            continue;
        ModelData::TextureEntry& texture = data.textures[i];
        data.texturesUploadedEarly[i].emplace(texture.path, data.directory, texture.read);
        texture.read = {};
    }
    data.tonalArtMapsUploadedEarly.resize(data.tonalArtMaps.size());
    for (std::size_t i = 0; i < data.tonalArtMaps.size(); ++i) {
        if (data.tonalArtMapsUploadedEarly[i])
            continue;
        ModelData::TonalArtMapEntry& map = data.tonalArtMaps[i];
        data.tonalArtMapsUploadedEarly[i].emplace(map.name, map.read);
        map.read = {};
    }
}

void uploadImages(ModelData& data)
{
    ImageUploads uploads(data);
    uploads.upload();
    uploads.finish();
}

ImageUploads::ImageUploads(ModelData& data)
    : data(data), textures(data.textures.size()), tonalArtMaps(data.tonalArtMaps.size())
{
    for (std::size_t i = 0; i < data.texturesUploadedEarly.size(); ++i)
        textures[i] = std::move(data.texturesUploadedEarly[i]);
    for (std::size_t i = 0; i < data.tonalArtMapsUploadedEarly.size(); ++i)
        tonalArtMaps[i] = std::move(data.tonalArtMapsUploadedEarly[i]);
    data.texturesUploadedEarly.clear();
    data.tonalArtMapsUploadedEarly.clear();
}

void ImageUploads::upload()
{
    // Each index is taken by one caller only, so its entry and slot are
    // touched by that caller alone.
    for (std::size_t image = nextImage++; image < textures.size() + tonalArtMaps.size(); image = nextImage++) {
        try {
            uploadOne(image);
        } catch (const std::exception& error) {
            // Memory running out for one image costs that image only: its
            // slot is filled without an image by finish().
            const std::lock_guard<std::mutex> lock(failuresMutex);
            failures += "Image failed to upload (" + std::string(error.what()) + ")\n";
        }
    }
}

void ImageUploads::uploadOne(std::size_t image)
{
    const bool uploadedEarly =
        image < textures.size() ? textures[image].has_value() : tonalArtMaps[image - textures.size()].has_value();
    if (uploadedEarly)
        return;
    if (image < textures.size()) {
        ModelData::TextureEntry& texture = data.textures[image];
        textures[image].emplace(texture.path, data.directory, texture.read);
        texture.read = {};
    } else {
        ModelData::TonalArtMapEntry& map = data.tonalArtMaps[image - textures.size()];
        tonalArtMaps[image - textures.size()].emplace(map.name, map.read);
        map.read = {};
    }
}

void ImageUploads::finish()
{
    std::cout << failures << std::flush;
    data.uploaded.textures.reserve(textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (!textures[i])
            textures[i].emplace(data.textures[i].path, data.directory, TextureImage{});
        data.uploaded.textures.push_back(std::move(*textures[i]));
    }
    data.uploaded.tonalArtMaps.reserve(tonalArtMaps.size());
    for (std::size_t i = 0; i < tonalArtMaps.size(); ++i) {
        if (!tonalArtMaps[i])
            tonalArtMaps[i].emplace(data.tonalArtMaps[i].name, TonalArtMapImages{});
        data.uploaded.tonalArtMaps.push_back(std::move(*tonalArtMaps[i]));
    }
    data.textures.clear();
    data.tonalArtMaps.clear();
    data.imagesUploaded = true;
}
