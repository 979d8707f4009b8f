#pragma once
// Builds the demo's one scene: the dojo model placed upright, two lanterns
// and the skylight's spot light, all dark until the script lights them.

#include <memory>

#include "render/RenderTarget.h"

class Camera;
class LoadingProgress;
class LightManager;
class ModelReadAhead;
class Scene;

extern const char* const dojoModelPath;  // "models/scene/ombral_scene_start.dae"

// Reads the dojo model when its turn comes. The scene's targets take the
// window's format.
std::unique_ptr<Scene> buildScene(Camera* camera, const FrameFormat& window);
// Takes the dojo model from a read started earlier (after its driverReady()).
// Tells progress (when given) of each phase from building the programs to
// their first draws, and of the steps within.
std::unique_ptr<Scene> buildScene(Camera* camera, const FrameFormat& window, ModelReadAhead& dojo,
                                  LoadingProgress* progress = nullptr);
// The show's lights, dark: two lanterns (point lights 0 and 1), then the
// skylight's spot light.
void addShowLights(LightManager& lights);
