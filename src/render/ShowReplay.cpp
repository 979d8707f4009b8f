#include "render/ShowReplay.h"

#include <cmath>
#include <memory>

#include <algorithm>

#include "camera/Camera.h"
#include "camera/CameraPath.h"
#include "camera/ShowSteps.h"
#include "content/HatchingMode.h"
#include "render/Scene.h"
#include "render/ShowScript.h"

namespace {

// Whether the script still has something to change: an event to fire, a
// blend or a light on its way.
bool scriptRunning(const Scene& scene)
{
    if (!scene.timeline.empty() || !scene.tweens.empty())
        return true;
    for (const SpotLight& light : scene.lightManager->spotLights)
        if (!light.transitions.empty())
            return true;
    for (const PointLight& light : scene.lightManager->pointLights)
        if (!light.transitions.empty())
            return true;
    return false;
}

// The step of one frame without drawing: what the camera and the scene's
// update do in a frame.
void advanceWithoutDrawing(Scene& scene, Camera& camera, float step)
{
    camera.update(step);
    scene.advanceWithoutDrawing(step);
}

} // namespace

ShowReplay::ShowReplay(const Scene& scene)
    : hatchingBlend_(scene.hatchingBlend), contourBlend_(scene.contourBlend)
{
    for (const SpotLight& light : scene.lightManager->spotLights)
        spotLights_.push_back({light.state(), light.particlesEnabled});
    for (const PointLight& light : scene.lightManager->pointLights)
        pointLights_.push_back(light.state());
}

void ShowReplay::restoreStart(Scene& scene, Camera& camera) const
{
    LightManager& lights = *scene.lightManager;
    // The show adds no light: the lists match the ones kept.
    for (std::size_t i = 0; i < spotLights_.size() && i < lights.spotLights.size(); ++i) {
        SpotLight& light = lights.spotLights[i];
        light.restoreState(spotLights_[i].state);
        light.particlesEnabled = spotLights_[i].particlesEnabled;
        light.particles->restart();
    }
    for (std::size_t i = 0; i < pointLights_.size() && i < lights.pointLights.size(); ++i)
        lights.pointLights[i].restoreState(pointLights_[i]);

    // The script's events and tweens point into this scene; built afresh
    // they start counting from the beginning.
    scene.timeline = Timeline();
    scene.tweens = TweenList();
    registerShowScript(scene);
    scene.hatchingBlend = hatchingBlend_;
    scene.contourBlend = contourBlend_;
    scene.updateAccumulator = 0.0f;

    camera.path = std::make_unique<CameraPath>();
}

double ShowReplay::replayTo(Scene& scene, Camera& camera, double showTime) const
{
    const bool inFreeFlight = !camera.followPath;
    const glm::vec3 freePosition = camera.position;
    const float freeYaw = camera.yaw;
    const float freePitch = camera.pitch;

    restoreStart(scene, camera);
    camera.followPath = true;
    const StepRun run = stepsBetween(0.0, showTime, showFrameStep);
    // The last step is the drawn frame's.
    long played = run.wholeSteps;
    double lastStep = run.remainder;
    if (lastStep == 0.0 && played > 0) {
        --played;
        lastStep = showFrameStep;
    }
    for (long i = 0; i < played; ++i)
        advanceWithoutDrawing(scene, camera, static_cast<float>(showFrameStep));

    if (inFreeFlight) {
        camera.followPath = false;
        camera.position = freePosition;
        camera.yaw = freeYaw;
        camera.pitch = freePitch;
        camera.update(0.0f);
    }
    return lastStep;
}

std::vector<ScenePassState> ShowReplay::scenePassStatesOfShow(Scene& scene, std::vector<double>* secondsShown) const
{
    restoreStart(scene, *scene.camera);
    std::vector<ScenePassState> states;
    std::vector<double> seconds;
    // The state now, held for `step` seconds.
    auto note = [&states, &seconds, &scene](double step) {
        const ScenePassState state{litLightsOf(*scene.lightManager), hatchingModeFor(scene.shownHatchingBlend()),
                                   sceneOutputsShown(scene.shownHatchingBlend(), scene.shownContourBlend())};
        const auto found = std::find(states.begin(), states.end(), state);
        if (found == states.end()) {
            states.push_back(state);
            seconds.push_back(step);
        } else {
            seconds[static_cast<std::size_t>(found - states.begin())] += step;
        }
    };
    note(0.0);
    // To the show's end, and on while the script's last changes run (a
    // script that never settles is cut at twice the show).
    const long showSteps = static_cast<long>(std::ceil(showLength() / animationInterval));
    for (long i = 0; i < showSteps || (scriptRunning(scene) && i < 2 * showSteps); ++i) {
        scene.animate(animationInterval);
        note(animationInterval);
    }
    restoreStart(scene, *scene.camera);
    if (secondsShown != nullptr)
        *secondsShown = seconds;
    return states;
}
