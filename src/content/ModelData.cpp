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
    ImageReader(ModelData& data, const DriverQueries& driver, ImageQueue* handoff, std::ostream& log)
        : data(data), driver(driver), handoff(handoff), log(log)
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
        handOver(path, entry);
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
        handOver(diffusePath, entry);
        data.tonalArtMaps.push_back(std::move(entry));
        noteImageRead();
        return static_cast<int>(data.tonalArtMaps.size() - 1);
    }

private:
    // With a hand-over, every image (read or not, so that the uploads keep
    // the lists' order) goes to the GL thread and the entry keeps its name.
    template <typename Entry>
    void handOver(const std::string& name, Entry& entry)
    {
        if (!handoff)
            return;
        handoff->push(Entry{name, std::move(entry.read)});
        entry.read = {};
    }

    void noteImageRead()
    {
        const std::size_t held = heldImageBytes(data);
        data.peakHeldImageBytes = std::max(data.peakHeldImageBytes, held);
    }

    ModelData& data;
    const DriverQueries& driver;
    ImageQueue* handoff;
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

ModelData readModelData(const std::string& path, const DriverQueries& driver, const MeshImport& import,
                        ImageQueue* handoff)
{
    ModelData data;
    data.directory = modelDirectory(path);
    std::ostringstream log;
    ImageReader images(data, driver, handoff, log);
    data.imported = import(images, data.meshes, data.materials, log);
    data.messages = log.str();
    return data;
}

std::size_t heldImageBytes(const ModelData& data)
{
    std::size_t bytes = 0;
    for (const ModelData::TextureEntry& texture : data.textures)
        bytes += heldBytes(texture.read);
    for (const ModelData::TonalArtMapEntry& map : data.tonalArtMaps)
        bytes += heldBytes(map.read);
    return bytes;
}

namespace {

// Uploads one image in the current context and frees its pixels; an image
// whose upload throws (memory running out) costs that image only: one line,
// and a record without an image, so the materials' indices stay valid.
template <typename Record, typename Read, typename... Names>
void uploadOne(std::vector<Record>& uploaded, Read& read, std::string& failures, const Names&... names)
{
    try {
        uploaded.emplace_back(names..., read);
    } catch (const std::exception& error) {
        failures += "Image failed to upload (" + std::string(error.what()) + ")\n";
        uploaded.emplace_back(names..., Read{});
    }
    read = {};
}

}  // namespace

void uploadImages(ModelData& data)
{
    std::string failures;
    data.uploaded.textures.reserve(data.textures.size());
    for (ModelData::TextureEntry& texture : data.textures)
        uploadOne(data.uploaded.textures, texture.read, failures, texture.path, data.directory);
    data.uploaded.tonalArtMaps.reserve(data.tonalArtMaps.size());
    for (ModelData::TonalArtMapEntry& map : data.tonalArtMaps)
        uploadOne(data.uploaded.tonalArtMaps, map.read, failures, map.name);
    std::cout << failures << std::flush;
    data.textures.clear();
    data.tonalArtMaps.clear();
    data.imagesUploaded = true;
}

void uploadImage(ReadImage& image, const std::string& directory, UploadedImages& uploaded, std::string& failures)
{
    if (auto* texture = std::get_if<NamedTextureImage>(&image))
        uploadOne(uploaded.textures, texture->read, failures, texture->path, directory);
    else if (auto* map = std::get_if<NamedTonalArtMapImages>(&image))
        uploadOne(uploaded.tonalArtMaps, map->read, failures, map->name);
}

void releaseImages(UploadedImages& uploaded)
{
    // Each texture deletes its own name.
    uploaded = {};
}
