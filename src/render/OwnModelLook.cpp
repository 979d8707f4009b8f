#include "render/OwnModelLook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "lights/LightRig.h"
#include "render/Scene.h"

void BlendFade::toggle(float full)
{
    const bool showing = target > 0.0f;
    target = showing ? 0.0f : (full > 0.0f ? full : 1.0f);
}

bool BlendFade::step(float seconds)
{
    if (value == target || !(seconds > 0.0f))
        return value != target;
    const float reach = seconds / blendFadeSeconds;
    value = value < target ? std::min(value + reach, target) : std::max(value - reach, target);
    return true;
}

void applyLook(Scene& scene, const ModelSphere& sphere, const Look& look)
{
    scene.hatchingBlend = look.hatchingBlend;
    scene.contourBlend = look.contourBlend;
    const glm::vec3 paper = paperTint(look);
    scene.background = {paper.r, paper.g, paper.b, 1.0f};
    scene.drawing = drawingBlockOf(look);

    const LightRig rig = lightRigFor(sphere, lightRigSettingsOf(look));
    LightManager& lights = *scene.lightManager;
    if (!lights.spotLights.empty()) {
        // The key's dust and shaft stay off (see buildOwnModelScene).
        LightParameters key = rig.key;
        key.hasVolume = false;
        lights.spotLights.front().setParameters(key);
    }
    for (std::size_t i = 0; i < rig.fills.size() && i < lights.pointLights.size(); ++i)
        lights.pointLights[i].setParameters(rig.fills[i]);
}

OwnModelLook::OwnModelLook(Scene& scene, const ModelSphere& sphere, const Look& look, std::string lookPath)
    : scene_(scene), sphere_(sphere), look_(look), path_(std::move(lookPath))
{
    hatching_ = {look.hatchingBlend, look.hatchingBlend};
    contours_ = {look.contourBlend, look.contourBlend};
}

void OwnModelLook::setLook(const Look& look)
{
    // Lights are re-placed (and their shadow maps redrawn) only when the rig
    // changed: a blend or paper slider costs no shadow pass.
    const bool rigChanged = look.keyAzimuthDegrees != look_.keyAzimuthDegrees
                            || look.keyElevationDegrees != look_.keyElevationDegrees
                            || look.keyEnergy != look_.keyEnergy || look.fillEnergy != look_.fillEnergy;
    look_ = look;
    hatching_ = {look.hatchingBlend, look.hatchingBlend};
    contours_ = {look.contourBlend, look.contourBlend};
    if (rigChanged) {
        applyLook(scene_, sphere_, look_);
        return;
    }
    const glm::vec3 paper = paperTint(look_);
    scene_.background = {paper.r, paper.g, paper.b, 1.0f};
    scene_.drawing = drawingBlockOf(look_);
    applyBlends();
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
    return writeLookFile(path_, look_);
}
