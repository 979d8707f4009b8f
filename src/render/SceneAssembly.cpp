#include "render/SceneAssembly.h"

#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "content/HatchingMode.h"
#include "content/ModelReadAhead.h"
#include "lights/LightDefaults.h"
#include "platform/LoadingPhases.h"
#include "render/Scene.h"
#include "render/ShowReplay.h"
#include "render/ShowScript.h"
#include "scene/SceneObjectGeometry.h"

const char* const dojoModelPath = "models/scene/ombral_scene_start.dae";

namespace {

const glm::vec3 lanternEnergy{1.0f, 0.9f, 0.9f};
const glm::vec3 westLanternPosition{-10.9087f, 4.79055f, -1.31333f};
const glm::vec3 eastLanternPosition{10.4277f, 4.78483f, -0.128228f};

const glm::vec3 skylightPosition{6.95f, 17.0f, 10.0f};
const glm::vec3 skylightDirection{-0.54f, -0.83f, -0.09f};
const glm::vec3 skylightEnergy{1.0f, 1.0f, 1.0f};

// The file is Z-up: turning it -90 degrees about x puts file z on world y.
constexpr float zUpToYUp = -1.5707964f;

LightParameters skylight()
{
    // Zero cone, attenuation and bias values stand for the spot kind's defaults.
    LightParameters parameters(skylightPosition, skylightEnergy);
    parameters.direction = skylightDirection;
    parameters.hasVolume = true;
    parameters.tau = skylightTau;
    parameters.phi = skylightPhi;
    parameters.moves = false;
    return parameters;
}

} // namespace

void addShowLights(LightManager& lights)
{
    lights.addPointLight(LightParameters(westLanternPosition, lanternEnergy));
    lights.addPointLight(LightParameters(eastLanternPosition, lanternEnergy));
    lights.pointLights[1].isActive = false;
    lights.pointLights[0].isActive = false;
    lights.addSpotLight(skylight());
    lights.spotLights[0].isActive = false;
}

namespace {

// The scene with its lights and the show's script, before the model: the
// model's loading comes last, as its lines are printed last.
std::unique_ptr<Scene> litScene(Camera* camera, const FrameFormat& window)
{
    auto scene = std::make_unique<Scene>(camera, window);
    addShowLights(*scene->lightManager);
    registerShowScript(*scene);
    return scene;
}

void placeDojo(Scene& scene, std::shared_ptr<Model> dojo)
{
    std::unordered_map<std::string, std::shared_ptr<Model>> models;
    models["dojo_model"] = std::move(dojo);
    const glm::mat4 upright = glm::rotate(glm::mat4(1.0f), zUpToYUp, glm::vec3(1.0f, 0.0f, 0.0f));
    scene.objects["first_room"] = std::make_shared<SceneObjectGeometry>(models.at("dojo_model"), upright);
}

// The scene program's variants for every state the script reaches: built
// before the model is taken, so that their linking overlaps the model's
// import and decoding in the helper process and the reading threads.
std::vector<ScenePassState> buildShowVariants(Scene& scene, const ProgramBatch::Progress& progress = {})
{
    std::vector<double> seconds;
    std::vector<ScenePassState> states = ShowReplay(scene).scenePassStatesOfShow(scene, &seconds);
    std::vector<ShownLightSet> shown;
    std::vector<MainShader::FrameNeeds> needs;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const bool pencil = states[i].hatchingMode != litOnlyHatching;
        shown.push_back({states[i].lit, pencil, seconds[i]});
        needs.push_back({states[i].lit, pencil});
    }
    // Sets of lights the show holds only briefly share a longer one's variant.
    scene.scenePass.program->usePlan(SceneVariantPlan::forShow(shown));
    scene.scenePass.program->buildVariantsFor(needs, progress);
    return states;
}

// Steps within a phase, passed on when someone listens.
std::function<void(std::size_t, std::size_t)> stepsTo(LoadingProgress* progress)
{
    if (progress == nullptr)
        return {};
    return [progress](std::size_t done, std::size_t total) { progress->advancePhase(done, total); };
}

void begin(LoadingProgress* progress, LoadingPhase phase)
{
    if (progress != nullptr)
        progress->beginPhase(phase);
}

} // namespace

std::unique_ptr<Scene> buildScene(Camera* camera, const FrameFormat& window)
{
    std::unique_ptr<Scene> scene = litScene(camera, window);
    const std::vector<ScenePassState> states = buildShowVariants(*scene);
    placeDojo(*scene, std::make_shared<Model>(dojoModelPath));
    // Every program the show draws with runs once now, so no frame waits.
    scene->warmPrograms(states);
    return scene;
}

std::unique_ptr<Scene> buildScene(Camera* camera, const FrameFormat& window, ModelReadAhead& dojo,
                                  LoadingProgress* progress)
{
    begin(progress, LoadingPhase::buildingPrograms);
    std::unique_ptr<Scene> scene = litScene(camera, window);
    const std::vector<ScenePassState> states = buildShowVariants(*scene, stepsTo(progress));
    begin(progress, LoadingPhase::readingModel);
    ModelData read = dojo.take();
    begin(progress, LoadingPhase::uploadingModel);
    placeDojo(*scene, std::make_shared<Model>(std::move(read)));
    begin(progress, LoadingPhase::firstDraws);
    scene->warmPrograms(states, stepsTo(progress));
    return scene;
}
