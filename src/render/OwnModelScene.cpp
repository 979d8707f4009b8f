#include "render/OwnModelScene.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "camera/Camera.h"
#include "content/HatchingMode.h"
#include "content/Model.h"
#include "content/ModelFileCheck.h"
#include "content/ModelReadAhead.h"
#include "lights/LightRig.h"
#include "render/LookFile.h"
#include "render/OwnModelLook.h"
#include "render/SceneOutputs.h"
#include "render/ShowReplay.h"
#include "scene/SceneObjectGeometry.h"

namespace {

// The lens a model shown on its own is seen through, vertical degrees: a
// portrait lens. Through the show's 85 degrees the camera must come within
// 1.7 radii to fill the frame, where the model's near side is drawn several
// times the size of its far side and the image swells and shrinks as the
// turn brings parts near; at 30 degrees it stands about 4.7 radii away and
// the model keeps its proportions and its size over the turn (the duck of
// Assimp's test models covers 0.185 of the frame, against 0.128 at 85).
constexpr float ownModelFieldOfView = 30.0f;

bool isFinite(const glm::vec3& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// The rig's key spot light with its shadow map, shaft and dust; then the
// two fills.
void addRig(LightManager& lights, const ModelSphere& sphere, const Look& look)
{
    const LightRig rig = lightRigFor(sphere, lightRigSettingsOf(look));
    lights.addSpotLight(rig.key);
    for (const LightParameters& fill : rig.fills)
        lights.addPointLight(fill);
}

// The orbit that frames every vertex of the model over the whole turn.
FittedOrbit orbitFittedTo(const Model& model, const ModelSphere& sphere, const Camera& camera,
                          const OrbitSettings& settings)
{
    TurnReach reach = turnReachFor(camera.fieldOfView, camera.aspect, settings);
    for (const Mesh& mesh : model.meshes)
        for (const Vertex& vertex : mesh.vertices)
            reach.include(glm::dvec3(vertex.position));
    return fitOrbit(sphere, reach, settings);
}

} // namespace

ModelSphere modelSphereOf(const Model& model)
{
    constexpr float largest = std::numeric_limits<float>::max();
    glm::vec3 low(largest);
    glm::vec3 high(-largest);
    bool any = false;
    for (const Mesh& mesh : model.meshes)
        for (const Vertex& vertex : mesh.vertices)
            if (isFinite(vertex.position)) {
                low = glm::min(low, vertex.position);
                high = glm::max(high, vertex.position);
                any = true;
            }
    if (!any)
        return {};
    ModelSphere sphere;
    // In double: a 40 000-unit model's coordinates squared lose a float's
    // precision.
    const glm::dvec3 centre = (glm::dvec3(low) + glm::dvec3(high)) * 0.5;
    double radius = 0.0;
    for (const Mesh& mesh : model.meshes)
        for (const Vertex& vertex : mesh.vertices)
            if (isFinite(vertex.position))
                radius = std::max(radius, glm::length(glm::dvec3(vertex.position) - centre));
    sphere.centre = glm::vec3(centre);
    sphere.radius = static_cast<float>(radius);
    return sphere;
}

Look readOwnModelLook(const std::string& modelPath, const std::optional<std::string>& lookPath,
                      std::ostream& out)
{
    if (lookPath && !std::filesystem::exists(*lookPath)) {
        out << *lookPath << ": no such look file; using the default look" << std::endl;
        return {};
    }
    const LookFileContents contents = readLookFile(lookPath.value_or(defaultLookPath(modelPath)));
    for (const std::string& message : contents.messages)
        out << message << std::endl;
    return contents.look;
}

bool hasTriangles(const Model& model)
{
    constexpr std::size_t cornersPerTriangle = 3;
    for (const Mesh& mesh : model.meshes)
        if (mesh.indices.size() >= cornersPerTriangle && !mesh.vertices.empty())
            return true;
    return false;
}

std::vector<ScenePassState> ownModelPassStates(const Scene& scene)
{
    // Every hatching mode and the contours on and off: what the look panel
    // and the fades can reach.
    constexpr float hatchingBlends[] = {0.0f, 0.5f, 1.0f};
    constexpr float contourBlends[] = {0.0f, 1.0f};
    const LitLights lit = litLightsOf(*scene.lightManager);
    std::vector<ScenePassState> states;
    for (float hatching : hatchingBlends)
        for (float contours : contourBlends)
            states.push_back({lit, hatchingModeFor(hatching), sceneOutputsShown(hatching, contours)});
    return states;
}

std::unique_ptr<Scene> buildOwnModelScene(Camera& camera, const FrameFormat& window, ModelReadAhead& read,
                                          const OwnModelView& view, std::string& refusal, ModelSphere* fitted)
{
    ModelData data = read.take();
    if (!data.imported) {
        // The import's own line is printed with the model's messages.
        std::cout << data.messages << std::flush;
        refusal = importFailureReason(data.messages, read.path());
        return nullptr;
    }
    auto model = std::make_shared<Model>(std::move(data));
    if (!hasTriangles(*model)) {
        refusal = noTrianglesReason;
        return nullptr;
    }
    const ModelSphere sphere = modelSphereOf(*model);
    if (fitted != nullptr)
        *fitted = sphere;
    // The orbit sets the projection with its clip planes.
    camera.fieldOfView = ownModelFieldOfView;
    camera.followOrbit(orbitFittedTo(*model, sphere, camera, view.orbit));

    auto scene = std::make_unique<Scene>(&camera, window);
    scene->tweens = TweenList();
    addRig(*scene->lightManager, sphere, view.look);
    // A drawing sits on its paper, not on the show's night.
    applyLook(*scene, sphere, view.look);
    scene->blendOverrides = view.blendOverrides;
    scene->objects["own_model"] = std::make_shared<SceneObjectGeometry>(model, glm::mat4(1.0f));

    // The states this scene can draw in, built and run now so that no frame
    // waits for a compile.
    const std::vector<ScenePassState> states = ownModelPassStates(*scene);
    for (const ScenePassState& state : states)
        scene->scenePass.program->buildVariantsFor(state.lit, state.hatchingMode != litOnlyHatching);
    scene->warmPrograms(states);
    return scene;
}
