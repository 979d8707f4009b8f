// Where the demo's start-up goes: the same steps as the demo's loading
// (window, scene with its targets and programs, lights, model import, the
// first frame), each timed on its own and waited for with glFinish. The
// model is read ahead on a thread of its own from the start, as the demo
// does; its phases are the wait for that read, the shadow maps drawn while
// the images upload, and the rest of the uploads.
// Run from the build directory:
//   bench/startup_phases_bench

#include <chrono>
#include <cstdio>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "app/Application.h"
#include "gl/Gl.h"
#include "app/Globals.h"
#include "capture/ProcessStats.h"
#include "content/Model.h"
#include "content/ModelReadAhead.h"
#include "render/Scene.h"
#include "render/ShowScript.h"
#include "render/SceneAssembly.h"
#include "scene/SceneObjectGeometry.h"

namespace {

constexpr std::uint32_t windowWidth = 1280;
constexpr std::uint32_t windowHeight = 720;
constexpr int windowSamples = 4;
constexpr float firstFrameStep = 1.0f / 30.0f;
// The file is Z-up, as the scene assembly places it.
constexpr float zUpToYUp = -1.5707964f;

using Clock = std::chrono::steady_clock;

class PhaseTimer {
public:
    // Waits for the driver, prints the phase since the last call.
    void phase(const char* name)
    {
        glFinish();
        const Clock::time_point now = Clock::now();
        std::printf("  %-36s %8.0f ms\n", name, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }

private:
    Clock::time_point last_ = Clock::now();
};

} // namespace

int main()
{
    screenWidth = windowWidth;
    screenHeight = windowHeight;
    msaaSamples = windowSamples;
    fullscreen = false;

    std::printf("Start-up phases (%ux%u, %d samples):\n", windowWidth, windowHeight, windowSamples);
    std::printf("  %-36s %8.0f ms\n", "process start to main", secondsSinceProcessStart().value_or(0.0) * 1000.0);
    PhaseTimer timer;
    ModelReadAhead dojo(dojoModelPath);
    if (!openMainWindow(false)) {
        std::fprintf(stderr, "no GL window (run under xvfb-run)\n");
        return 1;
    }
    dojo.driverReady();
    prepareMainWindow();
    timer.phase("GL window and context");

    Demo demo;
    demo.camera = std::make_unique<Camera>(cameraFov, static_cast<float>(windowWidth) / static_cast<float>(windowHeight),
                                           cameraNearPlane, cameraFarPlane);
    activeCamera = demo.camera.get();
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    timer.phase("camera");

    auto scene = std::make_unique<Scene>(demo.camera.get(), windowFormat());
    timer.phase("scene: targets and programs");
    addShowLights(*scene->lightManager);
    registerShowScript(*scene);
    timer.phase("lights: shadow maps and dust");

    ModelData read = dojo.take();
    timer.phase("model: rest of the read, uploads");
    std::printf("  %-36s %8.1f MiB\n", "decoded images held at most", read.peakHeldImageBytes / 1048576.0);
    auto model = std::make_shared<Model>(std::move(read));
    timer.phase("model: mesh buffers");
    const glm::mat4 upright = glm::rotate(glm::mat4(1.0f), zUpToYUp, glm::vec3(1.0f, 0.0f, 0.0f));
    scene->objects["first_room"] = std::make_shared<SceneObjectGeometry>(model, upright);
    activeScene = std::move(scene);

    deltaTime = firstFrameStep;
    demo.camera->update(deltaTime);
    activeScene->renderFrame(deltaTime);
    timer.phase("first frame");
    runFrame(demo, firstFrameStep);
    timer.phase("second frame");
    std::printf("  %-36s %8.0f ms\n", "process start to here", secondsSinceProcessStart().value_or(0.0) * 1000.0);

    activeScene.reset();
    activeCamera = nullptr;
    glfwTerminate();
    return 0;
}
