#pragma once
// Dust in a spot light's beam. The particles live on the GPU in two vertex
// buffers used alternately: each frame a transform-feedback pass (no
// rasterisation) runs the particles of one buffer through the update program
// and captures the survivors and newborns into the other, which is then drawn
// as camera-facing sprites. The spot light pushes its cone, power and pose in
// after each of its update steps.

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "gl/Gl.h"
#include "gl/GlName.h"
#include "gl/PassState.h"
#include "shaders/Uniform.h"

class Shader;

// GPU record of one particle: 32 bytes, interleaved, captured in the same
// layout ("T", "P", "V", "A").
struct Particle {
    float type = 0.0f;                // 0.0 for the launcher
    glm::vec3 position{0.0f};         // world position
    glm::vec3 velocity{0.0f};         // world units per millisecond
    float age = 0.0f;                 // milliseconds
};

// The two programs every system runs: the update (transform feedback) and
// the sprites' drawing.
struct DustPrograms {
    Shader* update = nullptr;
    Shader* render = nullptr;
};

class SLParticleSystem {
public:
    static constexpr int maxParticles = 1000;
    // Updates run a hundred times faster until this many have run, so the
    // cone is full of dust before it is first seen.
    static constexpr int warmUpUpdates = 15;

    SLParticleSystem() = default;
    SLParticleSystem(const SLParticleSystem&) = delete;
    SLParticleSystem& operator=(const SLParticleSystem&) = delete;

    // Creates the buffers and feedback objects, with only the launcher in
    // them. Angles in degrees; scale as the light's volume scale. Needs a
    // current GL context.
    void initialise(const glm::vec3& position, Shader* updateShader, Shader* renderShader,
                    const glm::vec3& direction, float cutOff, float outerCutOff, float power,
                    float scale = 1.0f);

    // Advances the particles by deltaTime seconds (the frame time), with
    // rasterization off: a pass without a target.
    void update(float deltaTime);

    // Draws the particles captured by the last update over what the target
    // holds, tested against its depth but not writing it (the dust pass's
    // state, applied here). The target's size keeps the motes a visible size.
    void render(const glm::mat4& viewProjection, const PassTarget& target);

    // The buffer just written becomes the one read by the next update.
    void swapBuffers();
    // Runs the update program once into the buffer the next update
    // overwrites, whose count that update also replaces: the program's
    // first run costs load time, not a frame, and the dust is unchanged.
    void warmUpdateProgram();

    // Back to the state initialise left: only the launcher, warming up
    // again, the cone as it was given. Replaying the show starts here.
    void restart();

    VertexArrayName vao;
    Shader* updateShader = nullptr;
    Shader* renderShader = nullptr;
    int frameCount = 0;
    int readIndex = 0;
    int writeIndex = 1;
    float elapsedTime = 0.0f; // milliseconds of scaled steps; seeds the generator
    BufferName buffers[2];
    TransformFeedbackName feedbacks[2]; // feedbacks[k] captures into buffers[k]
    glm::vec3 direction{0.0f};    // cone axis as pushed by the light
    glm::vec3 position{0.0f};     // cone apex
    float innerCos = 0.0f;        // sent as "innerConeCosine"
    float outerCos = 0.0f;        // sent as "outerConeCosine" when drawing
    float spawnCos = 0.0f;        // outer cone at creation; "spawnConeCosine" of the update pass
    float power = 1.0f;           // x of the light's energy, sent as "lightPower"
    float scale = 1.0f;           // world units per unit of the dust's lengths, "dustScale"

private:
    void fillWithLauncher();

    // The two programs' uniforms, found when initialise is given them.
    struct UpdateUniforms {
        Uniform<float> timeDelta, launcherInterval, lifetime, spawnConeCosine, dustScale;
        Uniform<glm::vec4> randoms;
        Uniform<glm::mat3> coneRotation;
        Uniform<glm::vec3> lightDirection, lightPosition;
    } update_;
    struct RenderUniforms {
        Uniform<glm::mat4> viewProjection;
        Uniform<glm::vec2> viewportSize;
        Uniform<glm::vec3> lightDirection, lightPosition;
        Uniform<float> outerConeCosine, innerConeCosine, lightPower, dustScale;
    } render_;

    struct Cone {
        glm::vec3 direction{0.0f};
        glm::vec3 position{0.0f};
        float innerCos = 0.0f;
        float outerCos = 0.0f;
        float power = 1.0f;
        float scale = 1.0f;
    } initialCone_;
};
