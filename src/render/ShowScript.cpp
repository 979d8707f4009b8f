#include "render/ShowScript.h"

#include "camera/CameraPath.h"
#include "render/Scene.h"

namespace {

// The beam's sweep across the room after it comes back on: a jump to the
// far wall, back home, then two slow pans onto the main subject.
const glm::vec3 sweepJumpPosition{-12.9301f, -1.12391f, 18.1471f};
const glm::vec3 sweepJumpDirection{0.547853f, 0.0401318f, -0.835612f};
const glm::vec3 sweepPanPosition{-10.6695f, -0.673713f, 14.9962f};
const glm::vec3 sweepPanDirection{0.440152f, 0.0784588f, -0.894489f};
const glm::vec3 sweepEndPosition{-3.7f, 0.61f, 15.6f};
const glm::vec3 sweepEndDirection{-0.15f, -0.132747f, -0.97f};

// Energy the point lights keep for the finale, and the spot light's return.
constexpr float pointFinaleEnergy = 0.5f;
constexpr float spotFinaleEnergy = 0.6f;

// Runs change on the light when the scene has it; a scene built with fewer
// lights simply skips the event.
template <typename LightKind, typename Change>
void withLight(std::vector<LightKind>& lights, std::size_t index, Change change)
{
    if (index < lights.size())
        change(lights[index]);
}

template <typename Change>
auto onSpotLight(Scene* scene, std::size_t index, Change change)
{
    return [scene, index, change] { withLight(scene->lightManager->spotLights, index, change); };
}

template <typename Change>
auto onPointLight(Scene* scene, std::size_t index, Change change)
{
    return [scene, index, change] { withLight(scene->lightManager->pointLights, index, change); };
}

void sweepSpotLight(SpotLight& light)
{
    LightParameters jump = light.parameters;
    jump.position = sweepJumpPosition;
    jump.direction = sweepJumpDirection;
    jump.moves = true;
    light.queueTransition(jump, 0.0f, 0.0f);

    light.queueTransition(light.initialParameters, 3.5f, 0.0f);

    LightParameters pan = light.initialParameters;
    pan.position = sweepPanPosition;
    pan.direction = sweepPanDirection;
    pan.moves = true;
    light.queueTransition(pan, 5.0f, 0.0f);

    LightParameters end = pan;
    end.position = sweepEndPosition;
    end.direction = sweepEndDirection;
    light.queueTransition(end, 5.0f, 0.0f);
}

void dimPointLight(PointLight& light)
{
    LightParameters dimmed = light.initialParameters;
    dimmed.energy *= pointFinaleEnergy;
    light.queueTransition(dimmed, 1.0f, 0.0f);
}

void returnSpotLight(SpotLight& light)
{
    // Dark at once, back home, then up to a softer beam.
    LightParameters dark = light.initialParameters;
    dark.energy *= 0.0f;
    dark.phi = static_cast<std::int32_t>(dark.phi * 0.0);
    dark.moves = true;
    light.queueTransition(dark, 0.0f, 0.0f);

    LightParameters soft = light.initialParameters;
    soft.energy *= spotFinaleEnergy;
    soft.moves = false;
    light.queueTransition(soft, 2.0f, 0.2f);
}

} // namespace

double showLength()
{
    return static_cast<double>(CameraPath().points().back().time);
}

void registerShowScript(Scene& scene)
{
    Scene* s = &scene;
    float* contour = &scene.contourBlend;
    float* hatching = &scene.hatchingBlend;
    auto tween = [s](float* target, float endValue, float duration) {
        return [s, target, endValue, duration] { s->tweens.startTween(target, endValue, duration); };
    };

    // The beam stutters on and shows its dust, then goes out.
    scene.addEvent(2.6f, onSpotLight(s, 0, [](SpotLight& light) { light.flicker(); }));
    scene.addEvent(11.0f, onSpotLight(s, 0, [](SpotLight& light) { light.fadeOut(0.5f); }));
    scene.addEvent(0.5f, onSpotLight(s, 0, [](SpotLight& light) { light.particlesEnabled = false; }));
    scene.addEvent(1.0f, onSpotLight(s, 0, sweepSpotLight));
    scene.addEvent(13.0f, onSpotLight(s, 0, [](SpotLight& light) { light.fadeOut(1.5f); }));
    // The lanterns come up, one after the other.
    scene.addEvent(1.4f, onPointLight(s, 1, [](PointLight& light) { light.fadeIn(3.0f); }));
    scene.addEvent(5.0f, onPointLight(s, 0, [](PointLight& light) { light.fadeIn(3.0f); }));
    // Ink contours pulse twice.
    scene.addEvent(16.0f, tween(contour, 1.0f, 2.0f));
    scene.addEvent(3.0f, tween(contour, 0.0f, 2.0f));
    scene.addEvent(3.0f, tween(contour, 1.0f, 2.0f));
    scene.addEvent(3.0f, tween(contour, 0.0f, 2.0f));
    // The pencil takes over slowly, lets go, and returns with the contours.
    scene.addEvent(6.0f, tween(hatching, 1.0f, 13.0f));
    scene.addEvent(15.0f, tween(hatching, 0.0f, 2.0f));
    scene.addEvent(3.0f, tween(hatching, 1.0f, 2.0f));
    scene.addEvent(3.0f, tween(contour, 1.0f, 2.0f));
    // The lanterns dip out and come back at half strength.
    scene.addEvent(10.0f, onPointLight(s, 1, [](PointLight& light) { light.fadeOut(1.0f); }));
    scene.addEvent(9.0f, onPointLight(s, 1, dimPointLight));
    scene.addEvent(3.0f, onPointLight(s, 0, [](PointLight& light) { light.fadeOut(1.0f); }));
    scene.addEvent(4.0f, onPointLight(s, 0, dimPointLight));
    // The beam returns, softer; a last breath of colour before the drawing.
    scene.addEvent(1.2f, onSpotLight(s, 0, returnSpotLight));
    scene.addEvent(2.0f, tween(hatching, 0.0f, 2.0f));
    scene.addEvent(4.0f, tween(hatching, 1.0f, 2.0f));
}
