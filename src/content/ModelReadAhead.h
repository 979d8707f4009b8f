#pragma once
// Reads a model (scene file and images) on a thread of its own, so that the
// reading overlaps the creation of the window and of the GL objects: the
// scene file is imported in the helper process (see IsolatedImport.h),
// spawned when the read-ahead is made, and every image is decoded with its
// mip chain on the thread. The images go to the GL thread through a queue
// bounded in bytes, and are uploaded there as take() receives them, so the
// decoded images held at once stay near the budget whatever the scene. The
// reading waits for the driver only for a tonal art map with more tones than
// every driver holds, and stops reading images once it learns that no driver
// will come.

#include <functional>
#include <future>
#include <string>

#include "content/IsolatedImport.h"
#include "content/ModelData.h"

// How the loading thread reads the model: readModelData, unless a test
// stands in for it.
using ModelReader = std::function<ModelData(const std::string& path, const DriverQueries& driver,
                                            const MeshImport& import, ImageQueue* handoff)>;

// Decoded bytes the reading may hold before it waits for the GL thread to
// upload: a few of the largest images a scene has (a 2048 x 2048 RGBA map
// with its chain is 21 MiB).
constexpr std::size_t readAheadImageBudget = 32u << 20;

class ModelReadAhead {
public:
    // Starts importing and reading at once. A read that throws (memory
    // running out, say) gives an empty model and one line, as a failed
    // import does.
    // How the model is read when no test stands in: readModelData.
    static ModelReader defaultReader();

    explicit ModelReadAhead(const std::string& path, ModelReader reader = defaultReader(),
                            std::size_t imageBudget = readAheadImageBudget);
    // Ends an import still running and waits for the thread; a read that
    // never got the driver stops reading images first.
    ~ModelReadAhead();
    ModelReadAhead(const ModelReadAhead&) = delete;
    ModelReadAhead& operator=(const ModelReadAhead&) = delete;

    // Hands the reading the driver's array layer limit. Call with the main
    // window's context current.
    void driverReady();
    // Uploads the images as the reading hands them over, in the current
    // context, then gives the read with its uploaded images; only once,
    // after driverReady().
    ModelData take();

    // The model file being read.
    const std::string& path() const { return path_; }

private:
    ModelData read(const std::string& path, const ModelReader& reader, const std::shared_future<int>& layerLimit);
    void tellDriver(int layerLimit);

    std::string path_;
    std::string directory;
    ImportChild importChild;
    ImageQueue images;
    std::promise<int> driver;  // the array layer limit, or noDriver
    bool driverTold = false;
    std::future<ModelData> work;
};
