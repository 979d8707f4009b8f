#pragma once
// The demo's scene and its frame: the objects and lights, the scripted
// timeline with its tweens and the two blend factors it animates, and each
// pass of a frame with its program and target. renderFrame() lists the
// passes in the order they run.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "camera/Frustum.h"
#include "camera/Timeline.h"
#include "camera/Tween.h"
#include "gl/FullScreenQuad.h"
#include "lights/LightManager.h"
#include "render/BrightnessOverlay.h"
#include "render/DepthPrepass.h"
#include "render/FrameUniforms.h"
#include "render/MainShader.h"
#include "render/RenderTarget.h"
#include "render/SceneOutputTargets.h"
#include "render/SceneOutputs.h"
#include "render/ShadingCounter.h"
#include "render/VolumetricLighting.h"
#include "shaders/Shader.h"

class Camera;
class SceneObject;
struct ScenePassState;

// Where nothing is drawn in the show, its images and the window show this grey.
constexpr std::array<float, 4> showBackground{0.1f, 0.1f, 0.1f, 1.0f};

// Shortest time between two animation steps.
constexpr float animationInterval = 1.0f / 60.0f;

// The scene target's colour attachments, in the order of the scene
// program's outputs.
namespace sceneAttachment {
enum : unsigned { lit, hatched, normals };
}

class Scene {
public:
    // Needs a current GL context; the scene keeps the camera without owning
    // it. The targets take the window's size and sample count.
    Scene(Camera* camera, const FrameFormat& window);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // One frame that advances the show by frameTime seconds: every pass, in
    // order, ending on the window; the viewer's brightness (F6/F7, 0 for
    // none) is blended over it last.
    void renderFrame(float frameTime, float brightness = 0.0f);
    // What a frame of frameTime seconds does to the show, without drawing
    // it: the animation step when enough time has gathered, and the dust
    // (which alternates its buffers as a drawn frame does). No shadow map
    // and no uniform: a light that moved keeps its map marked for drawing,
    // and the next drawn frame draws it from the light as it then is, as a
    // run that drew every frame would have; the uniforms are written by
    // every drawn frame anyway.
    void advanceWithoutDrawing(float frameTime);

    // One animation step of timeStep seconds: timeline, tweens, lights.
    void animate(float timeStep);

    // Builds and runs once, off-screen (into a single pixel), every program
    // the frame can draw with, with the state it will be drawn with: the
    // scene program for each of these states, the shadow, dust, light-shaft,
    // contour, combine and brightness programs. A driver compiles a
    // program's code at its first draw; done here, no frame of the show
    // waits for it. Leaves the show as it was. stateWarmed (when set) hears
    // of each state done, out of all.
    void warmPrograms(const std::vector<ScenePassState>& states,
                      const std::function<void(std::size_t done, std::size_t total)>& stateWarmed = {});

    // Every program the frame draws with, its lights' included, as F5
    // rebuilds them.
    std::vector<Shader*> programs();

    // Whether the scene pass starts with the depth pre-pass: in pencil. There
    // the scene program is two to three times the lit one (939 against 352
    // arithmetic operations, bench/README.md), and sparing the fragments
    // hidden behind the nearest surface pays for drawing the meshes' depth
    // twice on a GPU; the lit program alone costs little more than that
    // depth pass (on llvmpipe the beam was 12 % slower with it, the drawing
    // as fast as without).
    static bool usesDepthPrepass(int hatchingMode);
    // The depth of the nearest opaque surfaces into the scene target: what
    // the scene pass's written half tests against in pencil.
    void drawDepthPrepass(const FrustumPlanes& planes);
    // The scene pass's two halves into its target, writing `outputs`, each
    // in its own state; in pencil after the depth pre-pass with the same
    // planes: on cleared colours the meshes written as they are (in pencil
    // lit once per sample, where their depth is the one the pre-pass kept;
    // otherwise nearest wins), then those blended over them.
    void drawSceneHalves(const FrustumPlanes& planes, int hatchingMode, const SceneOutputs& outputs);
    // The outputs the frame shows, from the blends it is drawn with.
    SceneOutputs shownOutputs() const;

    // Appends a scripted event, delay seconds after the previous one fires.
    void addEvent(float delay, std::function<void()> action);

    SceneObjectMap objects;
    Camera* camera = nullptr;
    std::shared_ptr<LightManager> lightManager;
    Timeline timeline;
    TweenList tweens;
    float updateInterval = animationInterval;
    float updateAccumulator = 0.0f;
    // The camera and lights every program reads, written once a frame.
    FrameUniforms frameUniforms;

    // Drawn by every full-screen pass and the brightness overlay.
    FullScreenQuad fullScreenQuad;

    // Each pass's program and target.
    struct ScenePass {
        std::shared_ptr<MainShader> program;
        RenderTarget target;  // lit, hatched, normals and depth, multisampled
    } scenePass;
    // The scene target writing only what a frame shows.
    SceneOutputTargets sceneOutputTargets;
    // Before the scene pass, into its target's depth.
    DepthPrepass depthPrepass;
    // Where a measuring build of the scene program counts the invocations
    // that get past the depth test; null unless it counts.
    std::unique_ptr<ShadingCounter> shadingCounter;
    // The glow in the air is smooth: it is marched and blurred at the
    // window's size divided by this, and the combine pass scales it up along
    // the scene's depth.
    static constexpr int volumetricDivisor = 2;
    struct VolumetricPass {
        std::unique_ptr<VolumetricLighting> lighting;
        RenderTarget target;
    } volumetricPass;
    struct BlurPass {
        Shader program;
        RenderTarget vertical;
        RenderTarget horizontal;
        Uniform<glm::vec2> direction = program.uniform<glm::vec2>("dir");
    } blurPass;
    struct ContourPass {
        Shader program;
        RenderTarget target;
        Uniform<float> nearZ = program.uniform<float>("nearZ");
        Uniform<float> farZ = program.uniform<float>("farZ");
        Uniform<int> samples = program.uniform<int>("MSCount");
    } contourPass;
    struct CombinePass {
        Shader program;  // into the window
        FrameFormat window;
        Uniform<int> volumetricDivisor = program.uniform<int>("volumetricDivisor");
        Uniform<float> hatchingBlend = program.uniform<float>("blendMainTexture");
        Uniform<float> contourBlend = program.uniform<float>("contourBlend");
        Uniform<int> samples = program.uniform<int>("MSCount");
    } combinePass;
    struct BrightnessPass {
        BrightnessOverlay overlay;  // its own program and quad, into the window
    } brightnessPass;

    // The paper, lines and strokes of the drawing: the show's, or an own
    // model's look.
    DrawingBlock drawing = drawingBlockOf(Look{});

    // The colour where nothing is drawn (the scene pass's clear).
    std::array<float, 4> background = showBackground;

    float hatchingBlend = 0.0f;  // 0 lit image, 1 fully hatched
    float contourBlend = 0.0f;   // strength of the ink contours

    // Values drawn instead of the script's blend factors, when set: one shot
    // rendered lit, drawn, with and without contours. The script still
    // animates the factors underneath.
    struct BlendOverrides {
        std::optional<float> hatching;
        std::optional<float> contours;
    } blendOverrides;
    float shownHatchingBlend() const { return blendOverrides.hatching.value_or(hatchingBlend); }
    float shownContourBlend() const { return blendOverrides.contours.value_or(contourBlend); }

private:
    // One animation step once enough time has gathered.
    void stepAnimation(float frameTime);
    // A lit spot light with air to light in its cone: only then are the
    // light shafts marched.
    bool anyLightShaftShows() const;

    void renderShadowPass();
    void prepareFrameUniforms();
    void updateDust(float frameTime);
    void renderScenePass(int hatchingMode);
    void renderParticlePass();
    void renderVolumetricPass();
    void renderBlurPasses();
    void renderContourPass();
    void renderCombinePass();
    void renderBrightnessPass(float brightness);
};
