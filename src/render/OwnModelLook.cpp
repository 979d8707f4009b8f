/*
 * Applies a look to a scene and fades its hatching and contours. applyLook sets everything at
 * once; OwnModelLook keeps the look with one BlendFade per blend. The toggles only move a fade's
 * target, and advance then steps both fades and copies their values into the scene.
 */
#include "render/OwnModelLook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "lights/LightRig.h"
#include "render/Scene.h"

void BlendFade::toggle(float full)
{
    // Judged by the target, not the value, so a toggle in mid-fade turns it round from where it
    // stands.
    const bool showing = target > 0.0f;
    target = showing ? 0.0f : (full > 0.0f ? full : 1.0f);
}

bool BlendFade::step(float seconds)
{
    // The negated test also turns away a NaN.
    if (value == target || !(seconds > 0.0f))
        return value != target;
    const float reach = seconds / blendFadeSeconds;
    // The clamp lands exactly on the target, which the equality test above relies on. From 0.5
    // towards 0.6, a step of 0.25 s gives 0.6 and still returns true, so the last value gets
    // applied.
    value = value < target ? std::min(value + reach, target) : std::max(value - reach, target);
    return true;
}

namespace {

// The paper (under the drawing and where nothing is drawn), lines and
// strokes.
void applyDrawing(Scene& scene, const Look& look)
{
    const glm::vec3 paper = paperTint(look);
    scene.background = {paper.r, paper.g, paper.b, 1.0f};
    scene.drawing = drawingBlockOf(look);
}

void placeRig(Scene& scene, const ModelSphere& sphere, const Look& look)
{
    const LightRig rig = lightRigFor(sphere, lightRigSettingsOf(look));
    LightManager& lights = *scene.lightManager;
    if (!lights.spotLights.empty()) {
        SpotLight& key = lights.spotLights.front();
        key.setParameters(rig.key);
        // Dust shows where the shaft lights it; in clear air it would be
        // specks on the paper.
        key.particlesEnabled = rig.key.hasVolume;
    }
    // Stops at the shorter list; further point lights keep their parameters.
    for (std::size_t i = 0; i < rig.fills.size() && i < lights.pointLights.size(); ++i)
        lights.pointLights[i].setParameters(rig.fills[i]);
}

} // namespace

void applyLook(Scene& scene, const ModelSphere& sphere, const Look& look)
{
    scene.hatchingBlend = look.hatchingBlend;
    scene.contourBlend = look.contourBlend;
    applyDrawing(scene, look);
    placeRig(scene, sphere, look);
}

OwnModelLook::OwnModelLook(Scene& scene, const ModelSphere& sphere, const Look& look, std::string lookPath)
    : scene_(scene), sphere_(sphere), look_(look), path_(std::move(lookPath))
{
    // Value equals target, so both fades start at rest. The scene is not touched here.
    hatching_ = {look.hatchingBlend, look.hatchingBlend};
    contours_ = {look.contourBlend, look.contourBlend};
}

void OwnModelLook::setLook(const Look& look)
{
    // Lights are re-placed (and their shadow maps redrawn) only when the rig
    // changed: a blend or paper slider costs no shadow pass.
    const bool rigChanged = look.keyAzimuthDegrees != look_.keyAzimuthDegrees
                            || look.keyElevationDegrees != look_.keyElevationDegrees
                            || look.keyEnergy != look_.keyEnergy || look.fillEnergy != look_.fillEnergy
                            || look.keyShaft != look_.keyShaft;
    look_ = look;
    // Both blends jump to the look's values, which ends a running fade.
    hatching_ = {look.hatchingBlend, look.hatchingBlend};
    contours_ = {look.contourBlend, look.contourBlend};
    applyDrawing(scene_, look_);
    applyBlends();
    if (rigChanged)
        placeRig(scene_, sphere_, look_);
}

void OwnModelLook::toggleHatching()
{
    hatching_.toggle(look_.hatchingBlend);
    std::printf("Hatching fading %s\n", hatching_.target > 0.0f ? "in" : "out");
    std::fflush(stdout);
}

void OwnModelLook::toggleContours()
{
    contours_.toggle(look_.contourBlend);
    std::printf("Contours fading %s\n", contours_.target > 0.0f ? "in" : "out");
    std::fflush(stdout);
}

void OwnModelLook::advance(float seconds)
{
    // Both steps run before the test; inside the || a moving hatching would hold the contours
    // still.
    const bool hatchingMoved = hatching_.step(seconds);
    const bool contoursMoved = contours_.step(seconds);
    if (hatchingMoved || contoursMoved)
        applyBlends();
}

void OwnModelLook::applyBlends()
{
    scene_.hatchingBlend = hatching_.value;
    scene_.contourBlend = contours_.value;
}

LookFileWrite OwnModelLook::save() const
{
    // Saves the look's own blends, not the faded values on screen.
    return writeLookFile(path_, look_);
}
