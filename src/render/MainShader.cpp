#include "render/MainShader.h"

#include <cmath>
#include <string>
#include <vector>

#include "gl/Gl.h"
#include "camera/Camera.h"
#include "lights/LightManager.h"
#include "shaders/Placeholder.h"
#include "shaders/ShaderReload.h"

namespace {

constexpr float degreesToRadians = 0.017453292f;

std::string element(const char* array, std::size_t index)
{
    return std::string(array) + "[" + std::to_string(index) + "]";
}

std::string member(const char* array, std::size_t index, const char* name)
{
    return element(array, index) + "." + name;
}

// The shaders compare against cosines; the lights keep degrees.
float coneCosine(float degrees)
{
    return std::cos(degrees * degreesToRadians);
}

// Where the parts of a variant's key lie: lit spot lights from bit 0, lit
// point lights from bit 8, pencil and its strokes above.
constexpr unsigned spotBitsShift = 0;
constexpr unsigned pointBitsShift = 8;
constexpr unsigned lightBitsMask = 0xff;
enum FeatureBit : unsigned {
    tonalArtMapBit = 1u << 19,
    pencilBit = 1u << 20,
    // No light state sent yet: the lights' on/off flags are read from the
    // uniforms, as a program without definitions does.
    lightsFromUniformsBit = 1u << 21,
};

unsigned litLightsKeyOf(const LightManager& manager)
{
    unsigned key = 0;
    for (std::size_t i = 0; i < manager.spotLights.size(); ++i)
        if (manager.spotLights[i].isActive)
            key |= 1u << (spotBitsShift + i);
    for (std::size_t j = 0; j < manager.pointLights.size(); ++j)
        if (manager.pointLights[j].isActive)
            key |= 1u << (pointBitsShift + j);
    return key;
}

// The material's maps are asked of the uniforms in every variant: a map
// costs one texture read, while a variant per mix of maps multiplied the
// variants (and llvmpipe's compile on each one's first draw) by five for the
// dojo. The tonal art map against procedural strokes matters only in pencil.
unsigned featuresKeyOf(const DrawFeatures& features)
{
    if (!features.pencil)
        return 0u;
    return pencilBit | (features.diffuseMap && features.tonalArtMap ? tonalArtMapBit : 0u);
}

std::string defineLine(const char* name, unsigned value)
{
    return std::string("#define ") + name + " " + std::to_string(value) + "\n";
}

// The preprocessor lines that make the scene program the variant of key.
std::string variantDefinitions(unsigned key)
{
    std::string litLights;
    if ((key & lightsFromUniformsBit) == 0)
        litLights = defineLine("LIT_SPOT_LIGHTS", (key >> spotBitsShift) & lightBitsMask) +
                    defineLine("LIT_POINT_LIGHTS", (key >> pointBitsShift) & lightBitsMask);
    return "#define SPECIALISED_DRAW\n" + litLights + defineLine("TONAL_ART_MAP", (key & tonalArtMapBit) != 0) +
           defineLine("PENCIL", (key & pencilBit) != 0);
}

// Uniforms set per object before its meshes draw; a variant chosen by a
// mesh must see them too.
const char* const modelUniform = "model";
const char* const alphaUniform = "alpha";

} // namespace

MainShader::MainShader(LightManager& manager)
    : lightSlot(manager.registerConsumer())
{
    sourceFiles = {"basicShader_vs.txt", "basicShader_fs.txt"};
    const std::vector<std::string> texts = readSources(sourceFiles);
    vertexText = texts[0];
    fragmentText = texts[1];
    litLightsKey = lightsFromUniformsBit;
    currentKey = litLightsKey | featuresKeyOf(lastFeatures);
    programId = variantFor(currentKey).program;
}

void MainShader::followReload()
{
    const auto current = variants.find(currentKey);
    if (current == variants.end() || current->second.program == programId)
        return;
    // The reload deleted the current variant's program and made programId
    // the files' program without definitions, which no draw uses.
    for (const auto& [key, variant] : variants)
        if (key != currentKey)
            glDeleteProgram(variant.program);
    glDeleteProgram(programId);
    variants.clear();
    const std::vector<std::string> texts = readSources(sourceFiles);
    vertexText = texts[0];
    fragmentText = texts[1];
    programId = variantFor(currentKey).program;
}

MainShader::Variant& MainShader::variantFor(unsigned key)
{
    auto found = variants.find(key);
    if (found != variants.end())
        return found->second;
    const std::string definitions = variantDefinitions(key);
    std::string vertex = vertexText;
    std::string fragment = fragmentText;
    insertDefinitions(vertex, definitions);
    insertDefinitions(fragment, definitions);
    const Shader built = fromSources(vertex, fragment);
    Variant& variant = variants[key];
    variant.program = built.programId;
    programId = built.programId;
    // The shadow maps take the units the program was built for.
    parkMaterialSamplers(static_cast<int>(spotLightCount + pointLightCount));
    return variant;
}

void MainShader::uploadLightUniforms(LightManager& manager, const Camera& camera)
{
    followReload();
    ++frame;
    if (manager.consumerUpdateFlags[lightSlot]) {
        ++lightValuesVersion;
        manager.consumerUpdateFlags[lightSlot] = false;
    }
    frameLights = &manager;
    viewProjection = camera.projection * camera.view;
    viewPosition = camera.position;
    litLightsKey = litLightsKeyOf(manager);
    currentKey = litLightsKey | featuresKeyOf(lastFeatures);
    bringUpToDate(variantFor(currentKey));
}

void MainShader::useFor(const DrawFeatures& features)
{
    followReload();
    lastFeatures = features;
    const unsigned key = litLightsKey | featuresKeyOf(features);
    const GLuint before = programId;
    Variant& variant = variantFor(key);
    currentKey = key;
    if (variant.program != before) {
        // Before the first light upload every value was set by hand on the
        // program then current: all of them go along.
        if (frameLights == nullptr)
            copyUniforms(before, variant.program);
        else
            carryObjectUniforms(before, variant.program);
    }
    bringUpToDate(variant);
}

void MainShader::carryObjectUniforms(GLuint from, GLuint to)
{
    glm::mat4 model(1.0f);
    float alpha = 1.0f;
    const GLint fromModel = glGetUniformLocation(from, modelUniform);
    const GLint fromAlpha = glGetUniformLocation(from, alphaUniform);
    if (fromModel >= 0)
        glGetUniformfv(from, fromModel, &model[0][0]);
    if (fromAlpha >= 0)
        glGetUniformfv(from, fromAlpha, &alpha);
    glProgramUniformMatrix4fv(to, glGetUniformLocation(to, modelUniform), 1, GL_FALSE, &model[0][0]);
    glProgramUniform1f(to, glGetUniformLocation(to, alphaUniform), alpha);
}

void MainShader::bringUpToDate(Variant& variant)
{
    programId = variant.program;
    use();
    if (frameLights == nullptr)
        return;
    if (variant.lightValuesSent != lightValuesVersion) {
        uploadAllLightValues(*frameLights);
        setFloat("far_plane", pointShadowFarPlane);
        variant.lightValuesSent = lightValuesVersion;
    }
    if (variant.frameSent != frame) {
        bindDepthMapsAndSwitches(*frameLights);
        setMat4("viewProjection", viewProjection);
        setVec3("viewPos", viewPosition);
        variant.frameSent = frame;
    }
}

void MainShader::parkMaterialSamplers(int firstFreeUnit)
{
    // Samplers start on unit 0, where a spot shadow map (a shadow sampler)
    // lives; GL refuses a draw in which samplers of different types share a
    // unit, and a material sampler is set only by meshes that use it. Give
    // each its own unit past the shadow maps until the first mesh sets it.
    use();
    int unit = firstFreeUnit;
    for (const char* sampler : {"material.diffuse", "material.tonalArtMap", "material.specular", "material.normal",
                                "material.height"})
        setInt(sampler, unit++);
}

void MainShader::uploadAllLightValues(const LightManager& manager)
{
    const std::size_t spotCount = manager.spotLights.size();
    for (std::size_t i = 0; i < spotCount; ++i) {
        const LightParameters& p = manager.spotLights[i].parameters;
        setVec3(member("spotLights", i, "direction"), p.direction);
        setFloat(member("spotLights", i, "cutOff"), coneCosine(p.cutOff));
        setFloat(member("spotLights", i, "outerCutOff"), coneCosine(p.outerCutOff));
        setVec3(member("spotLights", i, "energy"), p.energy);
        setVec3(member("spotLights", i, "position"), p.position);
        setFloat(member("spotLights", i, "constant"), p.constant);
        setFloat(member("spotLights", i, "linear"), p.linear);
        setFloat(member("spotLights", i, "quadratic"), p.quadratic);
        setFloat(member("spotLights", i, "bias"), p.bias);
        setInt(element("spotLightsDepthMaps", i), static_cast<int>(i));
        setMat4(element("lightSpaceMatrix", i), manager.spotLights[i].lightSpaceMatrix);
    }
    for (std::size_t j = 0; j < manager.pointLights.size(); ++j) {
        const LightParameters& p = manager.pointLights[j].parameters;
        setVec3(member("pointLights", j, "energy"), p.energy);
        setVec3(member("pointLights", j, "position"), p.position);
        setFloat(member("pointLights", j, "constant"), p.constant);
        setFloat(member("pointLights", j, "linear"), p.linear);
        setFloat(member("pointLights", j, "quadratic"), p.quadratic);
        setFloat(member("pointLights", j, "bias"), p.bias);
        setInt(element("pointLightsDepthMaps", j), static_cast<int>(spotCount + j));
    }
}

void MainShader::bindDepthMapsAndSwitches(const LightManager& manager)
{
    const std::size_t spotCount = manager.spotLights.size();
    for (std::size_t i = 0; i < spotCount; ++i) {
        const SpotLight& light = manager.spotLights[i];
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, light.depthMap);
        setBool(member("spotLights", i, "isActive"), light.isActive);
    }
    for (std::size_t j = 0; j < manager.pointLights.size(); ++j) {
        const PointLight& light = manager.pointLights[j];
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(spotCount + j));
        glBindTexture(GL_TEXTURE_CUBE_MAP, light.depthMap);
        setBool(member("pointLights", j, "isActive"), light.isActive);
    }
}
