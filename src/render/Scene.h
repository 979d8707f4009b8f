#pragma once
// The demo's scene: the objects and lights, the lit and hatched scene program,
// the post passes with their targets, the scripted timeline with its tweens,
// and the two blend factors the script animates. update() animates and
// renders shadows; render() composes one frame.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "camera/Timeline.h"
#include "camera/Tween.h"
#include "lights/LightManager.h"
#include "render/RenderTarget.h"
#include "render/VolumetricLighting.h"
#include "shaders/MainShader.h"
#include "shaders/Shader.h"

class Camera;
class SceneObject;

// Shortest time between two animation steps.
constexpr float animationInterval = 1.0f / 60.0f;

class Scene {
public:
    // Needs a current GL context; the scene keeps the camera without owning it.
    explicit Scene(Camera* camera);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Shadow maps of changed lights, one animation step when enough time
    // has gathered, the dust, and the scene program's light uniforms.
    void update();
    // The show's own state by `step` seconds: the animation step when enough
    // time has gathered, and the dust. No shadow maps, no uniforms: update()
    // does both around it, and a replay leaves them to the next frame.
    void advanceShow(float step);
    // The frame's passes, ending on the default framebuffer.
    void render();

    // Appends a scripted event, delay seconds after the previous one fires.
    void addEvent(float delay, std::function<void()> action);

    SceneObjectMap objects;
    Camera* camera = nullptr;
    std::shared_ptr<LightManager> lightManager;
    std::shared_ptr<MainShader> mainShader;
    Timeline timeline;
    TweenList tweens;
    float updateInterval = animationInterval;
    float updateAccumulator = 0.0f;

    // Lit colour, hatched colour and view normals with depth, multisampled.
    RenderTarget sceneTarget{3, true, true};
    RenderTarget contourTarget{1, false, true};
    // The glow in the air is smooth: it is marched and blurred at a reduced
    // size, and the combine pass scales it up along the scene's depth.
    static constexpr int volumetricDivisor = 2;
    RenderTarget volumetricTarget{volumetricDivisor};
    RenderTarget verticalBlurTarget{volumetricDivisor};
    RenderTarget horizontalBlurTarget{volumetricDivisor};
    std::unique_ptr<VolumetricLighting> volumetricLighting;
    Shader blurShader{"base_vs.txt", "simple_blur_fs.txt"};
    Shader combineShader{"base_vs.txt", "2tex_combine_fs.txt"};
    Shader contourShader{"base_vs.txt", "contouring_fs.txt"};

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
    void animate(float timeStep);
    bool anySpotLightLit() const;

    void renderScenePass();
    void renderParticlePass();
    void renderVolumetricPasses();
    void renderContourPass();
    void renderCombinePass();
};
