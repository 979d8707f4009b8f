#include "content/ModelReadAhead.h"

#include <chrono>

#include "content/TonalArtMap.h"

namespace {

// What the reading is told when no driver will come.
constexpr int noDriver = -1;

} // namespace

ModelReadAhead::ModelReadAhead(const std::string& path)
    : importChild(path)
{
    std::shared_future<Driver> driverFuture = driver.get_future().share();
    read = std::async(std::launch::async,
                      [this, path, driverFuture] { return readAndUpload(path, importChild, driverFuture); });
}

ModelReadAhead::~ModelReadAhead()
{
    tellDriver({noDriver, nullptr});
    if (read.valid())
        read.wait();
    closeUploadWindow();
}

void ModelReadAhead::driverReady()
{
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    uploadWindow = glfwCreateWindow(1, 1, "", nullptr, glfwGetCurrentContext());
    tellDriver({driverArrayLayerLimit(), uploadWindow});
}

ModelData ModelReadAhead::take()
{
    ModelData data = read.get();
    closeUploadWindow();
    return data;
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

ModelData ModelReadAhead::readAndUpload(const std::string& path, ImportChild& import,
                                        const std::shared_future<Driver>& driver)
{
    const auto driverKnown = [&driver] {
        return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    const DriverQueries queries{[&driver] { return driver.get().layerLimit; },
                                [&driver, driverKnown] { return driverKnown() && driver.get().layerLimit == noDriver; }};
    ModelData data = readModelData(
        path, queries,
        [&import](MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes, std::vector<Material>& materials,
                  std::ostream& log) { return import.finish(textures, meshes, materials, log); });
    GLFWwindow* uploadContext = driver.get().uploadContext;
    if (uploadContext == nullptr)
        return data;
    glfwMakeContextCurrent(uploadContext);
    uploadImages(data);
    // The main context may use the textures once they are complete here.
    glFinish();
    glfwMakeContextCurrent(nullptr);
    return data;
}
