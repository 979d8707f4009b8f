#pragma once
// The program that lights and hatches the scene ("basicShader_vs.txt",
// "basicShader_fs.txt"), built in variants: one per set of lit lights and
// pencil or not (with a tonal art map or procedural strokes), each on first
// use, so a draw runs only the code it needs (a software rasteriser runs
// skipped branches masked, at full cost). The material's maps are asked of
// the uniforms in every variant. Every variant has the same uniforms. It registers with the light
// manager as one light consumer: a variant receives the full set of light
// uniforms when it is made current after lights changed, and the per-frame
// part (depth-map bindings, on/off flags, camera) once per frame it is used.
// The shader reload (F5) rebuilds the generic program from the files; the
// scene program then drops its variants and builds them again from the new
// texts.

#include <string>
#include <unordered_map>

#include "shaders/Shader.h"

class Camera;
class LightManager;

class MainShader : public Shader {
public:
    // Needs a current GL context; takes the next consumer slot of manager.
    // Until the first upload the variants read the lights' on/off flags
    // from the uniforms.
    explicit MainShader(LightManager& manager);

    // Starts a frame: notes the lit lights and the camera, and whether this
    // program's consumer flag is set (then clears it); makes current the
    // variant for these lights and the last draw's needs and brings it up to
    // date: every light value when they changed, and always the depth maps
    // bound to units 0 ... light count - 1 (spot maps first), the on/off
    // flags, "viewProjection" and "viewPos". The manager must outlive the
    // frame's draws.
    void uploadLightUniforms(LightManager& manager, const Camera& camera);

    // Makes current the variant for the frame's lights and these needs,
    // brought up to date as above; the object's "model" and "alpha" go along
    // from the variant current before.
    void useFor(const DrawFeatures& features) override;

    int lightSlot = 0; // index of this program's flag in consumerUpdateFlags

    // Variants built so far.
    std::size_t variantCount() const { return variants.size(); }

private:
    struct Variant {
        GLuint program = 0;
        unsigned lightValuesSent = 0;  // lightValuesVersion last sent
        unsigned frameSent = 0;        // frame whose per-frame part was sent
    };

    void followReload();
    Variant& variantFor(unsigned key);
    void bringUpToDate(Variant& variant);
    void carryObjectUniforms(GLuint from, GLuint to);
    void parkMaterialSamplers(int firstFreeUnit);
    void uploadAllLightValues(const LightManager& manager);
    void bindDepthMapsAndSwitches(const LightManager& manager);

    // The program's texts as read at construction; each variant adds its
    // definitions to them.
    std::string vertexText;
    std::string fragmentText;
    std::unordered_map<unsigned, Variant> variants;
    unsigned currentKey = 0;
    unsigned litLightsKey = 0;
    DrawFeatures lastFeatures;
    // Counted from 1, so a new variant (0) is always behind.
    unsigned lightValuesVersion = 1;
    unsigned frame = 1;
    const LightManager* frameLights = nullptr;
    glm::mat4 viewProjection{1.0f};
    glm::vec3 viewPosition{0.0f};
};
