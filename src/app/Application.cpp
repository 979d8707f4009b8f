#include "app/Application.h"

#include <chrono>
#include <climits>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <iostream>

#include "app/Callbacks.h"
#include "app/Configuration.h"
#include "app/FrameRateCounter.h"
#include "app/Globals.h"
#include "app/DriverLimits.h"
#include "app/HugePages.h"
#include "app/LoadingScreen.h"
#include "app/WindowTitle.h"
#include "app/LookPanel.h"
#include "app/ShowTransport.h"
#include "app/OrbitTransport.h"
#include "app/StatsOverlay.h"
#include "app/ViewerControls.h"
#include "app/ViewLinesExport.h"
#include "app/ViewerFrameLog.h"
#include "app/SampleCount.h"
#include "app/WindowSize.h"
#include "gl/DebugOutput.h"
#include "platform/LoadingPhases.h"
#include "gl/Gl.h"
#include "gl/GlLoader.h"
#include "gl/PassProfiler.h"
#include "content/ModelFileCheck.h"
#include "render/LookFile.h"
#include "render/OwnModelLook.h"
#include "render/RenderTarget.h"
#include "render/Scene.h"
#include "render/SceneAssembly.h"

const char* const musicPath = "assets/music/Velmora_-_05_-_Siesta.mp3";

namespace {

constexpr int contextMajorVersion = 4;
constexpr int contextMinorVersion = 4;

void setWindowHints()
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, contextMajorVersion);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, contextMinorVersion);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    // The samples live in the off-screen targets; the combine pass resolves
    // them into the window, so a multisampled window would only store every
    // finished pixel several times and resolve it again at each swap.
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_REFRESH_RATE, requestedRefreshRate);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, debugOutputWanted ? GLFW_TRUE : GLFW_FALSE);
}

// Depth, blending, culling and clear values are not set here: each pass
// declares its own (gl/PassState.h). Multisampled rasterization is the one
// setting every pass shares.
void setGlobalGlState()
{
    glEnable(GL_MULTISAMPLE);
}

// Loading decodes hundreds of megabytes of images on a second thread and
// frees them after the upload; the C library keeps much of that in its
// per-thread heaps unless asked to hand the free pages back.
void releaseFreedLoadingMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

float secondsNow()
{
    return static_cast<float>(glfwGetTime());
}

// Calling it again once it has succeeded does nothing.
bool startWindowSystem()
{
    if (glfwInit())
        return true;
    std::printf("failed to initialize GLFW.\n");
    return false;
}

// The size as the configuration wrote it: a negative value was kept as its
// unsigned equivalent.
PixelSize configuredSize()
{
    return {static_cast<std::int32_t>(screenWidth), static_cast<std::int32_t>(screenHeight)};
}

void useSize(const PixelSize& size)
{
    screenWidth = static_cast<std::uint32_t>(size.width);
    screenHeight = static_cast<std::uint32_t>(size.height);
}

void printNotice(const std::string& notice)
{
    if (!notice.empty())
        std::cout << notice << std::endl;
}

// The primary monitor's current mode; without a monitor no limit is known.
PixelSize primaryScreenSize()
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr)
        return {INT_MAX, INT_MAX};
    return {mode->width, mode->height};
}

// A negative size aborts inside GLFW and a window far larger than the screen
// ends the program with an X error: neither is ever asked for.
void fitConfigurationToScreen()
{
    const WindowSizeChoice choice = fitWindowSize(configuredSize(), primaryScreenSize(), "this screen");
    printNotice(choice.notice);
    useSize(choice.size);
}

// Before any target exists: a sample count or a size the driver cannot make
// would leave the targets incomplete and the show black.
void fitConfigurationToDriver()
{
    const SampleCountChoice samples = fitSampleCount(msaaSamples, largestMultisampleCounts());
    printNotice(samples.notice);
    msaaSamples = samples.samples;

    const WindowSizeChoice size = fitWindowSize(configuredSize(), largestTargetSize(), "this driver");
    printNotice(size.notice);
    if (!(size.size == configuredSize())) {
        useSize(size.size);
        glfwSetWindowSize(mainWindow, size.size.width, size.size.height);
    }
}

// The window system takes the monitor's mode closest to the configured size;
// the frame is drawn at the size of the mode it took, so it fills the screen.
void useFullScreenMode(GLFWmonitor* monitor)
{
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (mode == nullptr)
        return;
    const PixelSize taken{mode->width, mode->height};
    const PixelSize configured = configuredSize();
    if (taken == configured)
        return;
    std::cout << "config.ini: full screen at " << configured.width << "x" << configured.height
              << " is not a mode of this screen, using " << taken.width << "x" << taken.height << std::endl;
    useSize(taken);
}

} // namespace

bool openMainWindow(bool visible)
{
    if (!startWindowSystem())
        return false;
    setWindowHints();
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    // Always windowed at first; the monitor is chosen once callbacks are set.
    mainWindow = glfwCreateWindow(static_cast<int>(screenWidth), static_cast<int>(screenHeight), windowTitle,
                                  nullptr, nullptr);
    if (mainWindow == nullptr)
        return false;
    glfwMakeContextCurrent(mainWindow);
    glfwSwapInterval(0);
    if (!loadGlEntryPoints()) {
        std::printf("failed to initialize OpenGL\n");
        return false;
    }
    std::printf("OpenGL %s, GLSL %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)));
    if (debugOutputWanted)
        enableDebugOutput();
    return true;
}

void prepareMainWindow()
{
    glViewport(0, 0, static_cast<GLsizei>(screenWidth), static_cast<GLsizei>(screenHeight));
    setGlobalGlState();
    glfwSetFramebufferSizeCallback(mainWindow, framebufferSizeCallback);
    glfwSetInputMode(mainWindow, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    glfwSetKeyCallback(mainWindow, keyCallback);
    glfwSetWindowFocusCallback(mainWindow, windowFocusCallback);
    GLFWmonitor* monitor = fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    glfwSetWindowMonitor(mainWindow, monitor, 0, 0, static_cast<int>(screenWidth), static_cast<int>(screenHeight),
                         requestedRefreshRate);
    if (monitor != nullptr)
        useFullScreenMode(monitor);
}

std::unique_ptr<Demo> loadDemo(ModelReadAhead& dojo, LoadingProgress* progress)
{
    auto demo = std::make_unique<Demo>();
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    demo->camera = std::make_unique<Camera>(cameraFov, aspect, cameraNearPlane, cameraFarPlane);
    activeCamera = demo->camera.get();

    std::printf("Loading assets...\n");
    activeScene = buildScene(demo->camera.get(), windowFormat(), dojo, progress);
    releaseFreedLoadingMemory();
    endHugePagesAfterLoading();
    std::printf("Loading assets finished...\n");
    return demo;
}

std::unique_ptr<Demo> loadOwnModel(ModelReadAhead& read, const std::string& path, const OwnModelView& view,
                                   std::string& refusal)
{
    auto demo = std::make_unique<Demo>();
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // The clip planes are the fitted orbit's, set once the model's size is known.
    demo->camera = std::make_unique<Camera>(cameraFov, aspect, cameraNearPlane, cameraFarPlane);
    activeCamera = demo->camera.get();

    std::printf("Loading assets...\n");
    std::string reason;
    activeScene = buildOwnModelScene(*demo->camera, windowFormat(), read, view, reason, &demo->ownModelSphere);
    if (!activeScene) {
        refusal = modelRefusal(path, reason);
        activeCamera = nullptr;
        return nullptr;
    }
    releaseFreedLoadingMemory();
    endHugePagesAfterLoading();
    std::printf("Loading assets finished...\n");
    return demo;
}

void startMusic(Demo& demo)
{
    demo.soundEngine = SoundEngine::create();
    if (!demo.soundEngine) {
        std::cout << "Couldn't create sound engine" << std::endl;
        return;
    }
    demo.soundEngine->play2D(musicPath);
}

void runFrame(Demo& demo, float frameDeltaTime)
{
    runFrame(demo, frameDeltaTime, frameDeltaTime);
}

void runFrame(Demo& demo, float frameDeltaTime, float showStep)
{
    deltaTime = frameDeltaTime;

    demo.camera->processInput(mainWindow, deltaTime);
    deltaTime = showStep;
    {
        const PassScope timing(passNames::update, PassClock::cpu);
        demo.camera->update(deltaTime);
    }
    {
        const PassScope timing(passNames::submit, PassClock::cpu);
        activeScene->renderFrame(deltaTime, brightness);
    }
}

void advanceWithoutDrawing(Demo& demo, float frameDeltaTime)
{
    deltaTime = frameDeltaTime;
    demo.camera->update(deltaTime);
    activeScene->advanceWithoutDrawing(deltaTime);
}

void useWindowSettings(int width, int height, int samples)
{
    screenWidth = static_cast<std::uint32_t>(width);
    screenHeight = static_cast<std::uint32_t>(height);
    msaaSamples = samples;
    fullscreen = false;
}

FrameFormat windowFormat()
{
    return {static_cast<int>(screenWidth), static_cast<int>(screenHeight), msaaSamples};
}

std::unique_ptr<Demo> startDemo(const StartRequest& request, std::string& error)
{
    StartFailure failure;
    std::unique_ptr<Demo> demo = startDemo(request, failure);
    error = failure.reason;
    return demo;
}

std::unique_ptr<Demo> startDemo(const StartRequest& request, StartFailure& failure)
{
    const bool ownModel = !request.scenePath.empty();
    // The scene file and its images are read while the window and the GL
    // objects are made.
    ModelReadAhead dojo(ownModel ? request.scenePath : std::string(dojoModelPath));
    if (request.progress != nullptr)
        request.progress->beginPhase(LoadingPhase::openingWindow);
    if (!startWindowSystem())
        return nullptr;
    if (request.visible)
        fitConfigurationToScreen();
    if (!openMainWindow(request.visible)) {
        failure.reason = "cannot open a hidden OpenGL 4.4 core window on DISPLAY";
        return nullptr;
    }
    if (request.checkDriver) {
        failure.reason = request.checkDriver();
        if (!failure.reason.empty())
            return nullptr;
    }
    if (request.visible)
        fitConfigurationToDriver();
    dojo.driverReady();
    prepareMainWindow();
    std::unique_ptr<Demo> demo;
    if (ownModel) {
        demo = loadOwnModel(dojo, request.scenePath, request.ownModel, failure.reason);
        failure.refusedInput = !demo;
    } else {
        demo = loadDemo(dojo, request.progress);
    }
    if (request.progress != nullptr)
        request.progress->finishLoading();
    return demo;
}

void closeDemo(std::unique_ptr<Demo> demo)
{
    if (demo)
        demo->soundEngine.reset();
    // The scene's GL objects go while the context is alive; then the
    // window closes.
    activeScene.reset();
    activeCamera = nullptr;
    demo.reset();
    if (mainWindow != nullptr) {
        glfwDestroyWindow(mainWindow);
        mainWindow = nullptr;
    }
    glfwTerminate();
}

int runDemo(const ViewerOptions& options, std::unique_ptr<std::ostream> frameLogFile)
{
    readConfiguration();
    applyViewerOptions(options);
    StartRequest request;
    const bool ownModel = !options.scene.empty();
    if (ownModel) {
        request.scenePath = options.scene;
        request.ownModel.look = readOwnModelLook(options.scene, options.look);
    }
    // The viewer's phases from its own start: the window's opening counts
    // from here.
    const auto started = std::chrono::steady_clock::now();
    const auto secondsRunning = [started] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    LoadingScreen loadingScreen(mainWindow, std::make_unique<LoadingLog>(secondsRunning, 0.0, [](const std::string& line) {
                                    std::cout << line << std::endl;
                                }));
    request.progress = &loadingScreen;
    StartFailure failure;
    std::unique_ptr<Demo> demo = startDemo(request, failure);
    if (!demo) {
        if (failure.refusedInput) {
            std::fprintf(stderr, "ombral: %s\n", failure.reason.c_str());
            closeDemo(nullptr);
            return exitRefusedInput;
        }
        // GLFW and GL have printed their line; the window system's refusal
        // below 4.4 stays silent, as before.
        glfwTerminate();
        return -1;
    }
    // An own model turns in silence.
    std::unique_ptr<Playback> transport;
    if (ownModel) {
        transport = std::make_unique<OrbitTransport>(*activeScene, *demo->camera);
    } else {
        startMusic(*demo);
        // The transport keeps the show's start as values and refers to the
        // scene and the music, so it is released before them (below).
        transport = std::make_unique<ShowTransport>(*activeScene, *demo->camera, demo->soundEngine.get());
    }
    // Made last before the loop: its first frame's wall time counts from here.
    std::unique_ptr<ViewerFrameLog> frameLog;
    if (frameLogFile)
        frameLog = std::make_unique<ViewerFrameLog>(std::move(frameLogFile));
    auto stats = std::make_unique<StatsOverlay>(mainWindow, frameLog != nullptr);
    ViewerControls controls(*transport, stats.get());
    // An own model's look, which its keys and panel change and save.
    std::unique_ptr<OwnModelLook> look;
    std::unique_ptr<LookPanel> lookPanel;
    std::unique_ptr<ViewLinesExport> viewLines;
    if (ownModel) {
        look = std::make_unique<OwnModelLook>(*activeScene, demo->ownModelSphere, request.ownModel.look,
                                              options.look.value_or(defaultLookPath(options.scene)));
        lookPanel = std::make_unique<LookPanel>(mainWindow, *look);
        controls.useOwnModelLook(look.get(), lookPanel.get());
        viewLines = std::make_unique<ViewLinesExport>(viewLinesPath(options.scene));
        controls.useViewLinesExport(viewLines.get());
    }
    activeViewerControls = &controls;
    if (options.start)
        transport->seek(*options.start);

    FrameRateCounter frameRate;
    float lastFrame = secondsNow();
    while (!glfwWindowShouldClose(mainWindow)) {
        const float now = secondsNow();
        const float frameDeltaTime = now - lastFrame;
        if (const auto rate = frameRate.addFrame(frameDeltaTime))
            std::cout << *rate << std::endl;
        lastFrame = now;

        if (look)
            look->advance(frameDeltaTime);
        // Dragging a slider must not turn the free-flight camera.
        if (lookPanel && lookPanel->holdsMouse())
            demo->camera->primeMouse();
        runFrame(*demo, frameDeltaTime, transport->advance(frameDeltaTime));
        if (lookPanel)
            lookPanel->finishFrame();
        const ShowClockReading clock{transport->showTime(), transport->paused()};
        if (frameLog)
            stats->finishFrame(frameDeltaTime, clock, frameLog->endFrame());
        else
            stats->finishFrame(frameDeltaTime, clock);

        glfwSwapBuffers(mainWindow);
        if (frameLog)
            frameLog->stampFrame(clock.showTime);
        glfwPollEvents();
        if (controls.applyPending())
            lastFrame = secondsNow();
    }
    activeViewerControls = nullptr;
    viewLines.reset();
    lookPanel.reset();
    look.reset();
    stats.reset();
    frameLog.reset();
    transport.reset();
    closeDemo(std::move(demo));
    return 0;
}
