#pragma once
// Builds the demo's one scene: the dojo model placed upright, two lanterns
// and the skylight's spot light, all dark until the script lights them.

#include <memory>

class Camera;
class LightManager;
class Scene;

extern const char* const dojoModelPath;  // "models/scene/ombral_scene_start.dae"

std::unique_ptr<Scene> buildScene(Camera* camera);
// The show's lights, dark: two lanterns (point lights 0 and 1), then the
// skylight's spot light.
void addShowLights(LightManager& lights);
