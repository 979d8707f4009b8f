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

ModelReadAhead::ModelReadAhead(const std::string& path, ModelReader reader)
    : importChild(path)
{
    std::shared_future<int> layerLimit = driver.get_future().share();
    work = std::async(std::launch::async, [this, path, reader = std::move(reader), layerLimit] {
        return read(path, reader, layerLimit);
    });
}

ModelReader ModelReadAhead::defaultReader()
{
    return [](const std::string& path, const DriverQueries& queries, const MeshImport& import) {
        return readModelData(path, queries, import);
    };
}

ModelReadAhead::~ModelReadAhead()
{
    // A program that stops before it takes the model (no window, say) must
    // not wait for the import first.
    importChild.abandon();
    tellDriver(noDriver);
    if (work.valid())
        work.wait();
}

void ModelReadAhead::driverReady()
{
    tellDriver(driverArrayLayerLimit());
}

ModelData ModelReadAhead::take()
{
    return work.get();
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
    // Whatever the read throws ends this model's load, not the program.
    try {
        return reader(path, queries, import);
    } catch (const std::exception& error) {
        return failedRead(path, error.what());
    } catch (...) {
        return failedRead(path, "unknown error");
    }
}
