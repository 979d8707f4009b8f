#pragma once
// Reads a model (scene file and images) on a thread of its own, so that the
// reading overlaps the creation of the window and of the GL objects. The
// scene file is imported in the helper process (see IsolatedImport.h),
// spawned when the read-ahead is made. Once
// the driver is up, the thread also uploads the images, in a hidden window's
// context that shares its objects with the main one, and the main thread
// takes its share of them once it asks for the model. The reading itself
// waits for the driver only for a tonal art map with more tones than every
// driver holds, and stops reading images once it learns that no driver will
// come. Decoded images are not all held until the upload: past a budget the
// thread waits for the driver and uploads what it holds.

#include <functional>
#include <future>
#include <optional>
#include <string>

#include "gl/Gl.h"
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

    // Hands the reading the driver: its array layer limit and, when a hidden
    // window sharing the current context can be made, that window's context
    // for the uploads (otherwise the Model uploads). Call on the thread that
    // made the main window, with its context current.
    void driverReady();
    // Waits for the read and hands it over; only once, after driverReady().
    // When the loading thread uploads, the images follow: takeImages().
    ModelData takeRead();
    // Waits for the images of a read whose images follow, uploading those the
    // loading thread has not started yet here, in the current context; none
    // when they did not follow.
    UploadedImages takeImages();
    // Both at once: the whole model.
    ModelData take();

private:
    struct Driver {
        int layerLimit;
        GLFWwindow* uploadContext;  // null: no uploads ahead
    };

    // The thread's work: read, hand the read over, then upload when the
    // driver offers a context.
    void readAndUpload(const std::string& path, const ModelReader& reader, const std::shared_future<Driver>& driver);
    static ModelReader defaultReader();
    void tellDriver(const Driver& driver);
    void closeUploadWindow();

    ImportChild importChild;
    std::promise<Driver> driver;
    bool driverTold = false;
    GLFWwindow* uploadWindow = nullptr;
    // Written by the thread before it sets readDone.
    ModelData data;
    std::optional<ImageUploads> uploads;  // when the thread has a context to upload in
    std::promise<void> readDone;
    std::future<void> read;
    std::future<void> work;
};
