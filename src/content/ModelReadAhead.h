#pragma once
// Reads a model (scene file and images) on a thread of its own, so that the
// reading overlaps the creation of the window and of the GL objects: the
// scene file is imported in the helper process (see IsolatedImport.h),
// spawned when the read-ahead is made, and every image is decoded with its
// mip chain on the thread. The uploads are made on the GL thread, by the
// Model the read becomes. The reading waits for the driver only for a tonal
// art map with more tones than every driver holds, and stops reading images
// once it learns that no driver will come.

#include <functional>
#include <future>
#include <string>

#include "content/IsolatedImport.h"
#include "content/ModelData.h"

// How the loading thread reads the model: readModelData, unless a test
// stands in for it.
using ModelReader = std::function<ModelData(const std::string& path, const DriverQueries& driver,
                                            const MeshImport& import)>;

class ModelReadAhead {
public:
    // Starts importing and reading at once. A read that throws (memory
    // running out, say) gives an empty model and one line, as a failed
    // import does.
    explicit ModelReadAhead(const std::string& path, ModelReader reader = defaultReader());
    // Ends an import still running and waits for the thread; a read that
    // never got the driver stops reading images first.
    ~ModelReadAhead();
    ModelReadAhead(const ModelReadAhead&) = delete;
    ModelReadAhead& operator=(const ModelReadAhead&) = delete;

    // Hands the reading the driver's array layer limit. Call with the main
    // window's context current.
    void driverReady();
    // Waits for the read and hands it over, images decoded and not yet
    // uploaded; only once, after driverReady().
    ModelData take();

private:
    ModelData read(const std::string& path, const ModelReader& reader, const std::shared_future<int>& layerLimit);
    static ModelReader defaultReader();
    void tellDriver(int layerLimit);

    ImportChild importChild;
    std::promise<int> driver;  // the array layer limit, or noDriver
    bool driverTold = false;
    std::future<ModelData> work;
};
