#include "content/ModelReadAhead.h"

#include <chrono>

#include "content/ModelPaths.h"
#include "content/TonalArtMap.h"

namespace {

// What the reading is told when no driver will come.
constexpr int noDriver = -1;

// What is left of a read that threw: no meshes, no images, one line.
ModelData failedRead(const std::string& path, const std::string& reason)
{
    ModelData failed;
    failed.directory = modelDirectory(path);
    failed.messages = "Model failed to load: " + path + " (" + reason + ")\n";
    return failed;
}

} // namespace

ModelReadAhead::ModelReadAhead(const std::string& path, ModelReader reader, std::size_t imageBudget)
    : path_(path), directory(modelDirectory(path)), importChild(path), images(imageBudget)
{
    std::shared_future<int> layerLimit = driver.get_future().share();
    work = std::async(std::launch::async, [this, path, reader = std::move(reader), layerLimit] {
        return read(path, reader, layerLimit);
    });
}

ModelReader ModelReadAhead::defaultReader()
{
    return [](const std::string& path, const DriverQueries& queries, const MeshImport& import,
              ImageQueue* handoff) { return readModelData(path, queries, import, handoff); };
}

ModelReadAhead::~ModelReadAhead()
{
    // A program that stops before it takes the model (no window, say) must
    // not wait for the import first.
    importChild.abandon();
    tellDriver(noDriver);
    images.abandon();
    if (work.valid())
        work.wait();
}

void ModelReadAhead::driverReady()
{
    tellDriver(driverArrayLayerLimit());
}

ModelData ModelReadAhead::take()
{
    UploadedImages uploaded;
    std::string failures;
    while (std::optional<ReadImage> image = images.pop())
        uploadImage(*image, directory, uploaded, failures);
    ModelData data = work.get();
    // A read that failed part way has no lists for the images it handed over.
    if (uploaded.textures.size() == data.textures.size() &&
        uploaded.tonalArtMaps.size() == data.tonalArtMaps.size())
        data.messages += failures;
    else
        releaseImages(uploaded);
    data.uploaded = std::move(uploaded);
    data.imagesUploaded = true;
    data.peakHeldImageBytes = images.peakHeldBytes();
    return data;
}

void ModelReadAhead::tellDriver(int layerLimit)
{
    if (driverTold)
        return;
    driver.set_value(layerLimit);
    driverTold = true;
}

ModelData ModelReadAhead::read(const std::string& path, const ModelReader& reader,
                               const std::shared_future<int>& layerLimit)
{
    const DriverQueries queries{[&layerLimit] { return layerLimit.get(); },
                                [&layerLimit] {
                                    return layerLimit.wait_for(std::chrono::seconds(0)) ==
                                               std::future_status::ready &&
                                           layerLimit.get() == noDriver;
                                }};
    const MeshImport import = [this](MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                                     std::vector<Material>& materials, std::ostream& log) {
        return importChild.finish(textures, meshes, materials, log);
    };
    // However the read ends, the GL thread learns that no image follows.
    struct CloseWhenDone {
        ImageQueue& images;
        ~CloseWhenDone() { images.close(); }
    } closeWhenDone{images};
    // Whatever the read throws ends this model's load, not the program.
    try {
        return reader(path, queries, import, &images);
    } catch (const std::exception& error) {
        return failedRead(path, error.what());
    } catch (...) {
        return failedRead(path, "unknown error");
    }
}
