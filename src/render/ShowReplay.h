#pragma once
// Jumping in the show. The show's state is whatever its steps made of it, so
// a jump puts the scene and the camera back to the start (kept when the
// scene was loaded) and plays the show up to the wanted moment without
// drawing, in the animation steps of a run from the start. The model and
// the GL objects stay; only the show's state is rebuilt. The start is kept
// as plain values, so the replay holds no GL object and may outlive the
// scene.

#include <vector>

#include "lights/PointLight.h"
#include "lights/SpotLight.h"

#include "render/ScenePassState.h"

class Camera;
class Scene;

class ShowReplay {
public:
    // Keeps the scene's lights and blend factors as they are now: call it
    // once the scene is loaded, before the first frame.
    explicit ShowReplay(const Scene& scene);

    // Scene and camera one step before `showTime` seconds, played from the
    // start without drawing in the steps a capture at the show's standard
    // rate plays; returns that last step (0 at the start). The next frame,
    // drawn with it, is the capture's frame at showTime. A camera in free
    // flight keeps its pose; its path moves on all the same.
    double replayTo(Scene& scene, Camera& camera, double showTime) const;

    // Every scene pass state the show reaches from the start to its end, in
    // the order first reached, by playing the script alone (lights,
    // timeline, tweens) in animation steps; the scene is put back to the
    // start afterwards. Its viewer blend overrides count as they are set.
    // secondsShown (when given) receives how long the show holds each
    // state, in the same order.
    std::vector<ScenePassState> scenePassStatesOfShow(Scene& scene, std::vector<double>* secondsShown = nullptr) const;

private:
    void restoreStart(Scene& scene, Camera& camera) const;

    struct SpotLightStart {
        LightState state;
        bool particlesEnabled = true;
    };
    std::vector<SpotLightStart> spotLights_;
    std::vector<LightState> pointLights_;
    float hatchingBlend_ = 0.0f;
    float contourBlend_ = 0.0f;
};
