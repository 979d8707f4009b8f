#pragma once
// The program that lights and hatches the scene ("basicShader_vs.txt",
// "basicShader_fs.txt"), built in variants: one per set of lit lights and
// pencil or not (with a tonal art map or procedural strokes), so a draw runs
// only the code it needs (a software rasteriser runs skipped branches
// masked, at full cost). The material's maps are asked of the uniforms in
// every variant. The camera and the lights reach every variant through the
// shared uniform blocks; the shadow maps and material maps sit on fixed
// units. Variants are built ahead of the show (buildVariant) so that no
// frame waits for one; one first needed mid-show is built then, and said.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/LitLights.h"
#include "render/SceneVariantPlan.h"
#include "shaders/ParallelBuild.h"
#include "shaders/ProgramBuild.h"
#include "shaders/Shader.h"

class LightManager;

// A variant's lights and features, packed.
using VariantKey = std::uint64_t;

LitLights litLightsOf(const LightManager& manager);

// The atomic counter binding a measuring build counts its invocations on.
constexpr int shadingCounterBinding = 0;

class MainShader : public Shader {
public:
    // From then on every variant built counts the invocations that get past
    // the depth test on the atomic counter at shadingCounterBinding (a
    // measuring build for the capture tool: it draws the same picture). Set
    // before the scene that builds them is made.
    static void countShadingInEveryVariant(bool counting);
    static bool countsShading();

    // Needs a current GL context.
    MainShader();
    ~MainShader() override;

    // Starts a frame: notes the lit lights and binds the shadow maps to
    // their units (spot maps first). The manager must outlive the frame's
    // draws.
    void prepareFrame(LightManager& manager);
    // The lit lights the next draws are for (a frame's, or a warm-up's).
    void setLitLights(const LitLights& lit);

    // Makes current the variant for the lit lights and these needs; the
    // object's "model" and "alpha" go along from the variant current before.
    void useFor(const DrawFeatures& features) override;
    // Which variant each set of lit lights draws with from now on (before
    // the variants are built; each its own until then).
    void usePlan(const SceneVariantPlan& shared);
    // Builds the variant for these lights and needs unless it exists.
    void buildVariant(const LitLights& lit, const DrawFeatures& features);
    // Builds every variant a frame with these lights may draw with: lit
    // only, or in pencil with and without a tonal art map.
    void buildVariantsFor(const LitLights& lit, bool pencil);
    // The same for several frames' lights at once, built together (see
    // ProgramBatch); progress hears of each variant as it is done.
    struct FrameNeeds {
        LitLights lit;
        bool pencil = false;
    };
    void buildVariantsFor(const std::vector<FrameNeeds>& frames, const ProgramBatch::Progress& progress = {});

    // Rebuilds every variant from the files (F5); all or none are replaced.
    bool rebuild(std::string& error) override;
    // Every variant, built or to come, has the name under the same handle.
    int declareUniform(const std::string& name) override;

    // While set, variants built by draws are expected (a warm-up) and not
    // reported.
    bool warmingUp = false;

    // Variants built so far, and how many were first needed by a draw.
    std::size_t variantCount() const { return variants.size(); }
    std::size_t variantsBuiltByDraws() const { return builtByDraws; }

protected:
    Shader& uniformTarget() override;

private:
    VariantKey keyFor(const LitLights& lit, const DrawFeatures& features) const;
    Shader& variantFor(VariantKey key);
    Shader& keepVariant(VariantKey key, const ProgramSources& built, const ProgramBuild& build);
    void carryObjectUniforms(Shader& from, Shader& to);

    // The program's texts as last read; each variant adds its definitions
    // to them.
    ProgramSources sources;
    std::unordered_map<VariantKey, std::unique_ptr<Shader>> variants;
    SceneVariantPlan plan;
    Shader* current = nullptr;
    LitLights litLights;
    std::size_t builtByDraws = 0;
};
