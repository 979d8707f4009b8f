#include "content/ModelReadAhead.h"

#include <chrono>

#include "content/TonalArtMap.h"

namespace {

// What the reading is told when no driver will come.
constexpr int noDriver = -1;

} // namespace

ModelReadAhead::ModelReadAhead(const std::string& path)
    : importChild(path), read(readDone.get_future())
{
    std::shared_future<Driver> driverFuture = driver.get_future().share();
    work = std::async(std::launch::async, [this, path, driverFuture] { readAndUpload(path, driverFuture); });
}

ModelReadAhead::~ModelReadAhead()
{
    // A program that stops before it takes the model (no window, say) must
    // not wait for the import first.
    importChild.abandon();
    tellDriver({noDriver, nullptr});
    if (work.valid())
        work.wait();
    closeUploadWindow();
}

void ModelReadAhead::driverReady()
{
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    uploadWindow = glfwCreateWindow(1, 1, "", nullptr, glfwGetCurrentContext());
    tellDriver({driverArrayLayerLimit(), uploadWindow});
}

ModelData ModelReadAhead::takeRead()
{
    read.get();
    if (!uploads) {
        work.get();
        closeUploadWindow();
        return std::move(data);
    }
    // The loading thread now only touches the image lists.
    ModelData readPart;
    readPart.directory = data.directory;
    readPart.imported = data.imported;
    readPart.meshes = std::move(data.meshes);
    readPart.materials = std::move(data.materials);
    readPart.messages = std::move(data.messages);
    readPart.imagesFollow = true;
    return readPart;
}

UploadedImages ModelReadAhead::takeImages()
{
    if (!uploads)
        return {};
    // Two threads upload faster than one, and this one would only wait.
    uploads->upload();
    work.get();
    uploads->finish();
    uploads.reset();
    closeUploadWindow();
    return std::move(data.uploaded);
}

ModelData ModelReadAhead::take()
{
    ModelData whole = takeRead();
    if (whole.imagesFollow) {
        whole.uploaded = takeImages();
        whole.imagesFollow = false;
        whole.imagesUploaded = true;
    }
    return whole;
}

void ModelReadAhead::tellDriver(const Driver& told)
{
    if (driverTold)
        return;
    driver.set_value(told);
    driverTold = true;
}

void ModelReadAhead::closeUploadWindow()
{
    if (uploadWindow == nullptr)
        return;
    glfwDestroyWindow(uploadWindow);
    uploadWindow = nullptr;
}

void ModelReadAhead::readAndUpload(const std::string& path, const std::shared_future<Driver>& driverFuture)
{
    GLFWwindow* uploadContext = nullptr;
    try {
        const DriverQueries queries{[&driverFuture] { return driverFuture.get().layerLimit; },
                                    [&driverFuture] {
                                        return driverFuture.wait_for(std::chrono::seconds(0)) ==
                                                   std::future_status::ready &&
                                               driverFuture.get().layerLimit == noDriver;
                                    }};
        data = readModelData(path, queries,
                             [this](MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                                    std::vector<Material>& materials, std::ostream& log) {
                                 return importChild.finish(textures, meshes, materials, log);
                             });
        uploadContext = driverFuture.get().uploadContext;
        if (uploadContext != nullptr)
            uploads.emplace(data);
    } catch (...) {
        readDone.set_exception(std::current_exception());
        return;
    }
    readDone.set_value();
    if (uploadContext == nullptr)
        return;
    glfwMakeContextCurrent(uploadContext);
    uploads->upload();
    // The main context may use the textures once they are complete here.
    glFinish();
    glfwMakeContextCurrent(nullptr);
}
