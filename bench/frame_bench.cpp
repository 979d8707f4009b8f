// The steady frame of the real show, piece by piece: the scene update (the
// timeline, tweens and lights with the dust and the light uniforms), the
// light uniform uploads alone, the model's draw submission with culling, the
// scene pass in the model's front-to-back order against the plain list
// order, and the whole frame with and without its rasterising.
//
// The demo is loaded once into a hidden 1280 x 720 window with 4 samples
// (run under xvfb-run from the build directory) and the show is played
// forward to a few moments; each benchmark there repeats the same frame
// (time step 0, so the show stands still) unless it says otherwise.
//
// How the CPU side is told apart from the rasterising: llvmpipe rasterises
// on the CPU too, so a frame's wall time mixes both. The "CpuSide" runs draw
// the same frame with a one-pixel scissor: every GL call, uniform, state
// change, vertex shading and binning still happens, but almost no fragment
// is shaded. That is an upper bound of the CPU cost of submission "with the
// driver as it is" (it includes the driver's vertex work, which a GPU does
// itself). Each timed run ends with glFinish.

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "gl/Gl.h"
#include "gl/PassState.h"
#include "app/Globals.h"
#include "camera/Camera.h"
#include "capture/CaptureSession.h"
#include "capture/FrameSchedule.h"
#include "content/BoundingSphere.h"
#include "content/HatchingMode.h"
#include "lights/LightsBlock.h"
#include "render/FrameUniforms.h"
#include "render/Scene.h"
#include "render/SceneAssembly.h"
#include "scene/SceneObjectGeometry.h"
#include "shaders/UniformBlocks.h"

namespace {

constexpr int frameWidth = 1280;
constexpr int frameHeight = 720;
constexpr int frameSamples = 4;
// Playing forward between the moments, without drawing.
constexpr double fastForwardStep = 0.25;
constexpr float standStill = 0.0f;
constexpr float animationStep = 1.0f / 60.0f;
constexpr int updateSteps = 60;  // one second of show per update benchmark
constexpr int gpuRepetitions = 5;
constexpr float opaque = 1.0f;

// Show moments (seconds): the beam with its dust, both lanterns lit, fully
// hatched with contours fading.
const double showMoments[] = {8.0, 38.0, 79.5};

std::unique_ptr<CaptureSession> session;
double playedTime = 0.0;

Scene& scene() { return *activeScene; }
Camera& camera() { return *session->demo().camera; }

bool openSession(benchmark::State& state)
{
    if (session)
        return true;
    std::string error;
    session = CaptureSession::open({frameWidth, frameHeight, frameSamples}, error);
    if (!session)
        state.SkipWithError(("cannot load the demo: " + error).c_str());
    return session != nullptr;
}

void playTo(double showTime)
{
    if (showTime > playedTime) {
        for (const ScheduledFrame& frame : stillSchedule({showTime - playedTime}, fastForwardStep))
            session->advanceWithoutDrawing(frame.step);
        playedTime = showTime;
    }
    // One drawn frame renders whatever shadow maps the last steps dirtied.
    session->runFrame(standStill);
    glFinish();
}

void prepareScenePass()
{
    // The post passes of the previous frame took the shadow maps' units.
    scene().scenePass.program->prepareFrame(*scene().lightManager);
    scene().frameUniforms.update(camera(), *scene().lightManager);
}

// The scene pass as the frame draws it: the depth pre-pass, then the two
// halves on its depth.
void drawScene()
{
    if (Scene::usesDepthPrepass(hatchingModeFor(scene().hatchingBlend)))
        scene().drawDepthPrepass(camera().frustum.planes);
    scene().drawSceneHalves(camera().frustum.planes, hatchingModeFor(scene().hatchingBlend), scene().shownOutputs());
}

// The cleared scene target in the state of the scene pass's first half:
// depth tested and written, back faces culled, nothing blended.
void startSceneTarget()
{
    PassState pass;
    pass.target = scene().scenePass.target.passTarget();
    pass.color = TargetStart::clear;
    pass.depth = TargetStart::clear;
    pass.depthTest = GL_LESS;
    pass.depthWrite = true;
    pass.culling = Culling::backFaces;
    applyPassState(pass);
}

// The scene pass with the meshes in their stored list order (material
// groups in import order) and no depth pre-pass, as model drawing did
// before it sorted: the reference for the pre-pass and the front-to-back
// order.
void drawSceneInListOrder()
{
    startSceneTarget();
    Shader& shader = *scene().scenePass.program;
    const int firstUnit = scene().lightManager->lightCount;
    for (auto& [name, object] : scene().objects) {
        auto* geometry = dynamic_cast<SceneObjectGeometry*>(object.get());
        if (geometry == nullptr)
            continue;
        const glm::mat4 world = geometry->extraTransform * geometry->transform;
        shader.use();
        shader.set(drawUniform::model, world);
        shader.set(drawUniform::alpha, geometry->alpha);
        Model& model = *geometry->model;
        int lastMaterial = -1;
        std::vector<std::size_t> transparent;
        for (std::size_t i = 0; i < model.meshes.size(); ++i) {
            const Mesh& mesh = model.meshes[i];
            if (mesh.material.opacity < opaque) {
                transparent.push_back(i);
                continue;
            }
            if (!mesh.enabled ||
                sphereOutsideFrustum(camera().frustum.planes, world, mesh.boundingCenter, mesh.boundingRadius))
                continue;
            if (mesh.material.id == lastMaterial) {
                mesh.drawElements();
            } else {
                mesh.draw(shader, model.loadedTextures, model.tonalArtMaps, firstUnit, hatchingModeFor(scene().hatchingBlend));
                lastMaterial = mesh.material.id;
            }
        }
        for (const std::size_t i : transparent) {
            shader.set(drawUniform::alpha, model.meshes[i].material.opacity);
            model.meshes[i].draw(shader, model.loadedTextures, model.tonalArtMaps, firstUnit,
                                hatchingModeFor(scene().hatchingBlend));
        }
    }
}

// Samples that passed the depth test in one scene pass, per sample of the
// target: 1.0 would mean every covered sample was written exactly once.
template <typename Draw>
double samplesWrittenPerSample(Draw draw)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    prepareScenePass();
    glBeginQuery(GL_SAMPLES_PASSED, query);
    draw();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return static_cast<double>(samples) / (static_cast<double>(frameWidth) * frameHeight * frameSamples);
}

// CPU time of every thread of the process (llvmpipe's rasterising threads
// too), in milliseconds: steadier than the wall clock on a shared machine.
double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Adds the process CPU time per iteration of the run as a counter.
class ProcessCpuCounter {
public:
    explicit ProcessCpuCounter(benchmark::State& state) : state_(state), start_(processCpuMilliseconds()) {}
    ~ProcessCpuCounter()
    {
        if (state_.iterations() > 0)
            state_.counters["processCpuMs"] =
                (processCpuMilliseconds() - start_) / static_cast<double>(state_.iterations());
    }

private:
    benchmark::State& state_;
    double start_;
};

// Every draw of the block lands on one pixel.
class OnePixelScissor {
public:
    OnePixelScissor()
    {
        glScissor(0, 0, 1, 1);
        glEnable(GL_SCISSOR_TEST);
    }
    ~OnePixelScissor() { glDisable(GL_SCISSOR_TEST); }
};

void BM_PlayTo(benchmark::State& state, double showTime)
{
    if (!openSession(state))
        return;
    for (auto _ : state)
        playTo(showTime);
}

void BM_ScenePass(benchmark::State& state, bool frontToBack)
{
    if (!openSession(state))
        return;
    {
        const ProcessCpuCounter cpu(state);
        for (auto _ : state) {
            prepareScenePass();
            if (frontToBack)
                drawScene();
            else
                drawSceneInListOrder();
            glFinish();
        }
    }
    state.counters["samplesPerSample"] =
        frontToBack ? samplesWrittenPerSample(drawScene) : samplesWrittenPerSample(drawSceneInListOrder);
}

void BM_ModelDrawSubmission(benchmark::State& state)
{
    if (!openSession(state))
        return;
    const OnePixelScissor scissor;
    for (auto _ : state) {
        prepareScenePass();
        drawScene();
        glFinish();
    }
}

// The frame's camera and lights blocks: built from the manager each frame,
// and sent when they changed ("everything": a value differs every frame).
void BM_LightUniformUpload(benchmark::State& state, bool everything)
{
    if (!openSession(state))
        return;
    LightManager& lights = *scene().lightManager;
    FrameUniforms& uniforms = scene().frameUniforms;
    float change = 0.0f;
    for (auto _ : state) {
        scene().scenePass.program->prepareFrame(lights);
        uniforms.camera.write(cameraBlockOf(camera()));
        LightsBlock block = lightsBlockOf(lights);
        if (everything) {
            change = change == 0.0f ? 1.0f : 0.0f;
            block.padding[0] = change;  // unread by the programs, but sent
        }
        uniforms.lights.write(block);
    }
    glFinish();
}

void BM_Frame(benchmark::State& state, bool rasterise)
{
    if (!openSession(state))
        return;
    std::unique_ptr<OnePixelScissor> scissor;
    if (!rasterise)
        scissor = std::make_unique<OnePixelScissor>();
    const ProcessCpuCounter cpu(state);
    for (auto _ : state) {
        session->runFrame(standStill);
        glFinish();
    }
}

// One animation step per iteration (the show moves on by updateSteps / 60 s).
void BM_SceneUpdate(benchmark::State& state)
{
    if (!openSession(state))
        return;
    for (auto _ : state) {
        deltaTime = animationStep;
        camera().update(deltaTime);
        scene().advanceWithoutDrawing(deltaTime);
        glFinish();
    }
    playedTime += static_cast<double>(state.iterations()) * animationStep;
}

void registerMoment(double showTime)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "/at:%g", showTime);
    const std::string at = suffix;
    benchmark::RegisterBenchmark(("PlayTo" + at).c_str(), BM_PlayTo, showTime)
        ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("ScenePass/listOrder" + at).c_str(), BM_ScenePass, false)
        ->Iterations(gpuRepetitions)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("ScenePass/frontToBack" + at).c_str(), BM_ScenePass, true)
        ->Iterations(gpuRepetitions)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("Frame/whole" + at).c_str(), BM_Frame, true)
        ->Iterations(gpuRepetitions)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("Frame/cpuSide" + at).c_str(), BM_Frame, false)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("ModelDrawSubmission/cpuSide" + at).c_str(), BM_ModelDrawSubmission)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("LightUniformUpload/everything" + at).c_str(), BM_LightUniformUpload, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("LightUniformUpload/perFrame" + at).c_str(), BM_LightUniformUpload, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("SceneUpdate/step" + at).c_str(), BM_SceneUpdate)
        ->Iterations(updateSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    for (const double moment : showMoments)
        registerMoment(moment);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session.reset();
    return 0;
}
