#pragma once
// A person's own model shown on its own, in place of the show: placed as it
// was modelled, circled by the orbit fitted to its bounding sphere, lit by
// the rig fitted to the same sphere and drawn with the look's blends. No
// script runs: lights and blends hold.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera/FittedView.h"
#include "render/Look.h"
#include "render/Scene.h"

class Camera;
class Model;
class ModelReadAhead;
struct ScenePassState;

// How the own model is shown.
struct OwnModelView {
    Look look;
    OrbitSettings orbit;
    // Blends held over the look's, as the capture tool's --hatching and
    // --contours hold the show's.
    Scene::BlendOverrides blendOverrides;
};

// The sphere around every vertex of the model as drawn (placed where it was
// modelled): centred on the middle of the vertices' box. Non-finite
// positions are left out; no vertex gives radius 0.
ModelSphere modelSphereOf(const Model& model);

// Whether any mesh of the model has a triangle to draw.
bool hasTriangles(const Model& model);

// The look an own model is drawn with: the file given, else the look file
// beside the model (defaultLookPath) when there is one, else the defaults.
// The file's messages go to `out`, one line each; a look file given but
// missing is one line too.
Look readOwnModelLook(const std::string& modelPath, const std::optional<std::string>& lookPath,
                      std::ostream& out = std::cout);

// Takes the model from its read (after its driverReady()), builds the scene
// around it and fits the camera (given a portrait lens) to it; the sphere it was fitted to goes to
// `fitted` when given. Null, with the reason in `refusal`, when the model
// has nothing to draw.
std::unique_ptr<Scene> buildOwnModelScene(Camera& camera, const FrameFormat& window, ModelReadAhead& read,
                                          const OwnModelView& view, std::string& refusal,
                                          ModelSphere* fitted = nullptr);

// The states an own model's scene pass can be drawn in: its lights with
// every hatching mode, contours on and off.
std::vector<ScenePassState> ownModelPassStates(const Scene& scene);
