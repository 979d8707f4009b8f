/*
 * Keeps the scene program as a map of compiled variants and switches between them as draws need.
 * The lit lights, passed through the plan, and the draw's features are packed into one key, and
 * the key becomes the #define lines its variant is built with, so equal keys share a program.
 * prepareFrame notes the lit lights, then useFor finds or builds the variant, makes it current and
 * carries the object's uniforms over. buildVariant and buildVariantsFor fill the map ahead of the
 * draws.
 */
#include "render/MainShader.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "gl/Gl.h"
#include "lights/LightManager.h"
#include "shaders/Placeholder.h"
#include "shaders/ProgramBuild.h"
#include "shaders/UniformBlocks.h"

namespace {

// Where the parts of a variant's key lie: lit spot lights from bit 0, lit
// point lights from bit 8, pencil and its strokes above, then the lights a
// shared variant asks the uniforms about.
constexpr unsigned spotBitsShift = 0;
// Each set of lights takes eight bits: 0-7, 8-15, 24-31 and 32-39, with bits 19 and 20 between
// them for the features. Fields must not overlap, or different variants would get the same key.
constexpr unsigned pointBitsShift = 8;
constexpr unsigned maybeSpotBitsShift = 24;
constexpr unsigned maybePointBitsShift = 32;
constexpr VariantKey lightBitsMask = 0xff;
enum FeatureBit : VariantKey {
    tonalArtMapBit = 1u << 19,
    pencilBit = 1u << 20,
};

// The mask is a VariantKey, so each set is widened to 64 bits before its shift; shifting a 32-bit
// value by 32 would be undefined. It also keeps a set from spilling into the next field. Spot
// lights 0 and 2 (5) with point light 1 (2) give 0x205.
VariantKey lightsKeyOf(const SceneVariantLights& lights)
{
    return ((lights.lit.spot & lightBitsMask) << spotBitsShift) |
           ((lights.lit.point & lightBitsMask) << pointBitsShift) |
           ((lights.maybeLit.spot & lightBitsMask) << maybeSpotBitsShift) |
           ((lights.maybeLit.point & lightBitsMask) << maybePointBitsShift);
}

// The material's maps are asked of the uniforms in every variant: a map
// costs one texture read, while a variant per mix of maps multiplied the
// variants (and each one's first draw) by five for the dojo. The tonal art
// map against procedural strokes matters only in pencil.
VariantKey featuresKeyOf(const DrawFeatures& features)
{
    if (!features.pencil)
        return 0u;
    // The tonal art map counts only along with a diffuse map. Pencil adds 0x100000 to the key, or
    // 0x180000 with both maps.
    return pencilBit | (features.diffuseMap && features.tonalArtMap ? tonalArtMapBit : 0u);
}

// Read each time a variant's definitions are made, so changing it leaves programs already built as
// they are until a rebuild.
bool countingShading = false;

std::string defineLine(const char* name, VariantKey value)
{
    return std::string("#define ") + name + " " + std::to_string(value) + "\n";
}

std::string countingDefinitions()
{
    if (!countingShading)
        return {};
    return "#define COUNT_SHADING\n" +
           defineLine("SHADING_COUNTER_BINDING", static_cast<VariantKey>(shadingCounterBinding));
}

// The preprocessor lines that make the scene program the variant of key.
std::string variantDefinitions(VariantKey key)
{
    return countingDefinitions() + "#define SPECIALISED_DRAW\n" +
           defineLine("LIT_SPOT_LIGHTS", (key >> spotBitsShift) & lightBitsMask) +
           defineLine("LIT_POINT_LIGHTS", (key >> pointBitsShift) & lightBitsMask) +
           defineLine("MAYBE_LIT_SPOT_LIGHTS", (key >> maybeSpotBitsShift) & lightBitsMask) +
           defineLine("MAYBE_LIT_POINT_LIGHTS", (key >> maybePointBitsShift) & lightBitsMask) +
           defineLine("TONAL_ART_MAP", (key & tonalArtMapBit) != 0) + defineLine("PENCIL", (key & pencilBit) != 0);
}

// Uniforms set per object before its meshes draw; a variant chosen by a
// mesh must see them too.
constexpr Uniform<glm::mat4> objectPlacement = drawUniform::model;
constexpr Uniform<float> objectOpacity = drawUniform::alpha;

} // namespace

void MainShader::countShadingInEveryVariant(bool counting)
{
    countingShading = counting;
}

bool MainShader::countsShading()
{
    return countingShading;
}

// Bit i stands for the light at index i of the manager's vector, so the order of the lights is
// part of a variant's key.
LitLights litLightsOf(const LightManager& manager)
{
    LitLights lit;
    for (std::size_t i = 0; i < manager.spotLights.size(); ++i)
        if (manager.spotLights[i].isActive)
            lit.spot |= 1u << i;
    for (std::size_t j = 0; j < manager.pointLights.size(); ++j)
        if (manager.pointLights[j].isActive)
            lit.point |= 1u << j;
    return lit;
}

MainShader::MainShader()
    : Shader(0, {"basicShader_vs.txt", "basicShader_fs.txt"}, false),
      sources(readProgramSources(sourceFiles))
{
    if (sources.unreadable)
        std::cout << "SHADER FILE ERROR::COULD NOT READ FILE" << std::endl;
    // Nothing lit, no pencil: how the show starts.
    DrawFeatures startFeatures;
    startFeatures.pencil = false;
    // Building one variant here gives current a target from the start; uniformTarget and useFor
    // dereference it untested.
    current = &variantFor(keyFor(litLights, startFeatures));
    programId = current->programId;
}

MainShader::~MainShader()
{
    // The variants own the programs; the base only names the current one.
    programId = 0;
}

Shader& MainShader::uniformTarget()
{
    return *current;
}

// The map holds pointers to the variants, so a returned reference stays valid as others are added.
// current depends on that.
Shader& MainShader::variantFor(VariantKey key)
{
    auto found = variants.find(key);
    if (found != variants.end())
        return *found->second;
    // Files already reported unreadable are not reported again per variant.
    ProgramSources quiet = sources;
    quiet.unreadable.reset();
    return keepVariant(key, quiet, buildProgram(quiet, false, variantDefinitions(key)));
}

// The key must not be in the map yet: emplace would keep the old entry, and the returned reference
// would dangle. variantFor and the batch both check first.
Shader& MainShader::keepVariant(VariantKey key, const ProgramSources& built, const ProgramBuild& build)
{
    std::cout << startupReport(built, build) << std::flush;
    auto made = std::make_unique<Shader>(fromProgram(build.program, sourceFiles));
    Shader& variant = *made;
    // Names declared before this variant existed are declared again on it, so handles already
    // given out work here too.
    for (const std::string& name : declaredNames())
        variant.declareUniform(name);
    variants.emplace(key, std::move(made));
    return variant;
}

void MainShader::buildVariant(const LitLights& lit, const DrawFeatures& features)
{
    variantFor(keyFor(lit, features));
}

void MainShader::buildVariantsFor(const LitLights& lit, bool pencil)
{
    DrawFeatures features;
    features.pencil = pencil;
    buildVariant(lit, features);
    if (pencil) {
        features.tonalArtMap = false;
        buildVariant(lit, features);
    }
}

void MainShader::buildVariantsFor(const std::vector<FrameNeeds>& frames, const ProgramBatch::Progress& progress)
{
    std::vector<VariantKey> keys;
    const auto need = [&](const LitLights& lit, const DrawFeatures& features) {
        const VariantKey key = keyFor(lit, features);
        // Frames can come to the same key, through equal lights or through the plan, and each key
        // is built once.
        if (variants.count(key) == 0 && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    };
    for (const FrameNeeds& frame : frames) {
        DrawFeatures features;
        features.pencil = frame.pencil;
        need(frame.lit, features);
        if (frame.pencil) {
            features.tonalArtMap = false;
            need(frame.lit, features);
        }
    }
    ProgramSources quiet = sources;
    quiet.unreadable.reset();
    ProgramBatch batch;
    for (VariantKey key : keys)
        batch.add(quiet, false, variantDefinitions(key));
    batch.issue();
    const std::vector<ProgramBuild> builds = batch.complete(progress);
    // Builds are paired with keys by position, so keys must keep its order from the adds to here.
    for (std::size_t i = 0; i < keys.size(); ++i)
        keepVariant(keys[i], quiet, builds[i]);
}

// The plan decides which lights go into the key, so a new plan can lead the same lights to another
// key and a variant not built yet.
VariantKey MainShader::keyFor(const LitLights& lit, const DrawFeatures& features) const
{
    return lightsKeyOf(plan.variantFor(lit, features.pencil)) | featuresKeyOf(features);
}

void MainShader::usePlan(const SceneVariantPlan& shared)
{
    plan = shared;
}

void MainShader::setLitLights(const LitLights& lit)
{
    litLights = lit;
}

void MainShader::prepareFrame(LightManager& manager)
{
    setLitLights(litLightsOf(manager));
    // One call binds every shadow map to its unit, spot maps first.
    std::vector<GLuint> depthMaps;
    // Unlit lights are included, so a light going on or off does not shift the units of those
    // after it. With 2 spot and 3 point lights, the point maps start 2 units after the first.
    for (const SpotLight& light : manager.spotLights)
        depthMaps.push_back(light.depthMap);
    for (const PointLight& light : manager.pointLights)
        depthMaps.push_back(light.depthMap);
    if (!depthMaps.empty())
        glBindTextures(textureUnit::spotShadowMapUnit, static_cast<GLsizei>(depthMaps.size()), depthMaps.data());
}

void MainShader::useFor(const DrawFeatures& features)
{
    const VariantKey key = keyFor(litLights, features);
    // A grown map after the lookup is the sign that this draw had to build its variant.
    const std::size_t before = variants.size();
    Shader& variant = variantFor(key);
    if (variants.size() != before && !warmingUp) {
        ++builtByDraws;
        std::cout << "Scene program variant built during a frame (lit spot lights " << litLights.spot
                  << ", point lights " << litLights.point << ", pencil " << features.pencil << ")" << std::endl;
    }
    if (&variant == current) {
        use();
        return;
    }
    // Taken before current moves on, since the object's uniforms are read from it. The carrying
    // comes after use(), as carryObjectUniforms expects its target to be current.
    Shader& previous = *current;
    current = &variant;
    programId = variant.programId;
    use();
    carryObjectUniforms(previous, variant);
}

// to is current.
void MainShader::carryObjectUniforms(Shader& from, Shader& to)
{
    // A null means the previous variant holds no such value; the new one then keeps its own.
    if (const UniformValue* placement = from.keptValue(objectPlacement))
        to.setKeptValue(objectPlacement, *placement);
    if (const UniformValue* opacity = from.keptValue(objectOpacity))
        to.setKeptValue(objectOpacity, *opacity);
}

int MainShader::declareUniform(const std::string& name)
{
    const int index = Shader::declareUniform(name);
    for (auto& [key, variant] : variants)
        variant->declareUniform(name);
    return index;
}

bool MainShader::rebuild(std::string& error)
{
    const ProgramSources reread = readProgramSources(sourceFiles);
    std::unordered_map<VariantKey, GLuint> rebuilt;
    const auto deleteRebuilt = [&rebuilt] {
        for (const auto& [key, program] : rebuilt)
            glDeleteProgram(program);
    };
    for (const auto& [key, variant] : variants) {
        const ProgramBuild build = buildProgram(reread, false, variantDefinitions(key));
        // Recorded before the check, so that a failed build's program is deleted with the rest.
        rebuilt[key] = build.program;
        if (!build.succeeded(reread)) {
            error = reloadError(reread, build);
            deleteRebuilt();
            return false;
        }
    }
    // Reached only when every variant has built; until here the old sources and programs are
    // untouched, so a failure leaves drawing as it was.
    sources = reread;
    for (auto& [key, variant] : variants)
        variant->adoptProgram(rebuilt.at(key));
    programId = current->programId;
    currentProgram = 0;  // the next use binds the rebuilt program
    return true;
}
