#include "content/ModelReadAhead.h"

#include <chrono>

#include "content/ModelPaths.h"
#include "content/TonalArtMap.h"

namespace {

// What the reading is told when no driver will come.
constexpr int noDriver = -1;

// Decoded images the read may hold before it uploads them itself: the dojo's
// come to about 98 MiB all told, and a scene of ours may bring many more.
constexpr std::size_t heldImageBudgetBytes = std::size_t{32} << 20;

} // namespace

ModelReadAhead::ModelReadAhead(const std::string& path, ModelReader reader)
    : importChild(path), read(readDone.get_future())
{
    std::shared_future<Driver> driverFuture = driver.get_future().share();
    work = std::async(std::launch::async, [this, path, reader = std::move(reader), driverFuture] {
        readAndUpload(path, reader, driverFuture);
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
    readPart.peakHeldImageBytes = data.peakHeldImageBytes;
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

namespace {

// What is left of a read that threw: no meshes, no images, one line.
ModelData failedRead(const std::string& path, const std::string& reason)
{
    ModelData failed;
    failed.directory = modelDirectory(path);
    failed.messages = "Model failed to load: " + path + " (" + reason + ")\n";
    return failed;
}

} // namespace

void ModelReadAhead::readAndUpload(const std::string& path, const ModelReader& reader,
                                   const std::shared_future<Driver>& driverFuture)
{
    bool uploadContextCurrent = false;
    // Past the budget the read waits for the driver and uploads what it holds.
    const auto makeRoom = [&driverFuture, &uploadContextCurrent](ModelData& partial) {
        GLFWwindow* const context = driverFuture.get().uploadContext;
        if (context == nullptr)
            return;
        if (!uploadContextCurrent)
            glfwMakeContextCurrent(context);
        uploadContextCurrent = true;
        uploadImagesReadSoFar(partial);
    };
    const DriverQueries queries{[&driverFuture] { return driverFuture.get().layerLimit; },
                                [&driverFuture] {
                                    return driverFuture.wait_for(std::chrono::seconds(0)) ==
                                               std::future_status::ready &&
                                           driverFuture.get().layerLimit == noDriver;
                                },
                                makeRoom, heldImageBudgetBytes};
    const MeshImport import = [this](MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                                     std::vector<Material>& materials, std::ostream& log) {
        return importChild.finish(textures, meshes, materials, log);
    };
    // Whatever the read throws ends this model's load, not the program.
    try {
        data = reader(path, queries, import);
    } catch (const std::exception& error) {
        data = failedRead(path, error.what());
    } catch (...) {
        data = failedRead(path, "unknown error");
    }
    GLFWwindow* const uploadContext = driverFuture.get().uploadContext;
    const bool uploadsHere = uploadContext != nullptr;
    if (uploadsHere)
        uploads.emplace(data);
    readDone.set_value();
    if (!uploadsHere)
        return;
    if (!uploadContextCurrent)
        glfwMakeContextCurrent(uploadContext);
    uploads->upload();
    // The main context may use the textures once they are complete here.
    glFinish();
    glfwMakeContextCurrent(nullptr);
}
