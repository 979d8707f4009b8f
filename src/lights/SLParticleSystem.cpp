/*
 * Simulates and draws a light's dust while the particles stay on the GPU. initialise puts a
 * launcher in both buffers; each frame then needs update, render and swapBuffers, in that order.
 * update reads buffers[readIndex] and captures into buffers[writeIndex], render draws what was
 * just captured, and the swap makes that the next input. The particle count is not read back:
 * draws take it from the feedback object that recorded it. frameCount steers the warm-up, the
 * seeding and the special first draw, and restart sets it back to 0.
 */
#include "lights/SLParticleSystem.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "lights/ParticleMath.h"
#include "shaders/Shader.h"

namespace {

constexpr float degreesToRadians = 0.017453292f;
constexpr float millisecondsPerSecond = 1000.0f;
constexpr float warmUpSpeedUp = 100.0f;
// Time between launches: almost every step while warming up, then a steady
// trickle (the update program launches a small burst each time).
constexpr float warmUpLauncherInterval = 0.01f; // ms
constexpr float steadyLauncherInterval = 90.0f; // ms
constexpr float particleLifetime = 10000.0f;     // ms, "shellDur"
constexpr float launcherStartAge = 1.0f;         // ms

constexpr GLsizei particleStride = sizeof(Particle);
// 32 bytes times 1000 particles is 32,000 bytes per buffer. GL records nothing more once a capture
// has filled it, so surplus particles are lost.
constexpr GLsizeiptr bufferBytes = sizeof(Particle) * SLParticleSystem::maxParticles;

// Interleaved capture packs its values tightly: 1 + 3 + 3 + 1 floats make 32 bytes. Padding in the
// struct would put stride and offsets out of step with the captured data.
static_assert(sizeof(Particle) == 32, "the captured layout is 32 bytes per particle");

// The update only captures vertices.
PassState updatePass()
{
    PassState pass;
    pass.rasterizes = false;
    return pass;
}

// Sprites over the scene target, hidden by its depth. Soft sprites must not
// hide each other or reach the depth that the contour pass outlines: no depth
// write.
PassState drawPass(const PassTarget& target)
{
    PassState pass;
    pass.target = target;
    pass.depthTest = GL_LESS;
    pass.blending = alphaOver;
    pass.culling = Culling::backFaces;
    return pass;
}

enum ParticleAttribute : GLuint { TypeAttribute = 0, PositionAttribute, VelocityAttribute, AgeAttribute };
// The render pass reads the position and, for fading in and out, the age.
enum SpriteAttribute : GLuint { SpritePositionAttribute = 0, SpriteAgeAttribute };

// With a buffer bound, GL reads this pointer argument as a byte offset into it.
const void* byteOffset(std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

// The pointers refer to the buffer bound to GL_ARRAY_BUFFER at the call, so they must be set again
// after each swap.
void pointAtParticleRecord()
{
    glVertexAttribPointer(TypeAttribute, 1, GL_FLOAT, GL_FALSE, particleStride,
                          byteOffset(offsetof(Particle, type)));
    glVertexAttribPointer(PositionAttribute, 3, GL_FLOAT, GL_FALSE, particleStride,
                          byteOffset(offsetof(Particle, position)));
    glVertexAttribPointer(VelocityAttribute, 3, GL_FLOAT, GL_FALSE, particleStride,
                          byteOffset(offsetof(Particle, velocity)));
    glVertexAttribPointer(AgeAttribute, 1, GL_FLOAT, GL_FALSE, particleStride,
                          byteOffset(offsetof(Particle, age)));
}

} // namespace

void SLParticleSystem::initialise(const glm::vec3& position, Shader* updateShader,
                                  Shader* renderShader, const glm::vec3& direction,
                                  float cutOff, float outerCutOff, float power, float scale)
{
    vao = generateVertexArray();
    glBindVertexArray(vao);
    for (TransformFeedbackName& feedback : feedbacks)
        feedback = generateTransformFeedback();
    for (BufferName& buffer : buffers)
        buffer = generateBuffer();

    this->direction = direction / glm::length(direction);
    innerCos = std::cos(cutOff * degreesToRadians);
    outerCos = std::cos(outerCutOff * degreesToRadians);
    // The light later pushes new inner and outer cosines but not this one, so the update pass
    // keeps the cone given at creation.
    spawnCos = outerCos;
    this->position = position;
    this->power = power;
    this->scale = scale;
    // Must be stored before fillWithLauncher, which places the launcher at initialCone_.position.
    initialCone_ = {this->direction, position, innerCos, outerCos, power, scale};
    fillWithLauncher();

    update_.timeDelta = updateShader->uniform<float>("timeDelta");
    update_.launcherInterval = updateShader->uniform<float>("launcherDur");
    update_.lifetime = updateShader->uniform<float>("shellDur");
    update_.spawnConeCosine = updateShader->uniform<float>("spawnConeCosine");
    update_.dustScale = updateShader->uniform<float>("dustScale");
    update_.randoms = updateShader->uniform<glm::vec4>("randoms");
    update_.coneRotation = updateShader->uniform<glm::mat3>("dirRot");
    update_.lightDirection = updateShader->uniform<glm::vec3>("lightDir");
    update_.lightPosition = updateShader->uniform<glm::vec3>("lightPos");
    render_.viewProjection = renderShader->uniform<glm::mat4>("VP");
    render_.viewportSize = renderShader->uniform<glm::vec2>("viewportSize");
    render_.lightDirection = renderShader->uniform<glm::vec3>("lightDir");
    render_.lightPosition = renderShader->uniform<glm::vec3>("lightPos");
    render_.outerConeCosine = renderShader->uniform<float>("outerConeCosine");
    render_.innerConeCosine = renderShader->uniform<float>("innerConeCosine");
    render_.lightPower = renderShader->uniform<float>("lightPower");
    render_.dustScale = renderShader->uniform<float>("dustScale");

    updateShader->use();
    updateShader->set(update_.launcherInterval, warmUpLauncherInterval);
    updateShader->set(update_.lifetime, particleLifetime);

    this->updateShader = updateShader;
    this->renderShader = renderShader;
    glBindVertexArray(0);
}

// Both buffers get the launcher in record 0 and default records behind it, so either one can serve
// as the first input.
void SLParticleSystem::fillWithLauncher()
{
    std::vector<Particle> particles(maxParticles);
    particles[0].type = 0.0f;
    particles[0].position = initialCone_.position;
    particles[0].age = launcherStartAge;
    for (int k = 0; k < 2; ++k) {
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedbacks[k]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[k]);
        glBufferData(GL_ARRAY_BUFFER, bufferBytes, particles.data(), GL_DYNAMIC_DRAW);
        // The indexed binding belongs to the feedback object bound above, so binding feedbacks[k]
        // later is enough to capture into buffers[k].
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[k]);
    }
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
}

// The feedback objects may still hold counts from the earlier run. With frameCount at 0 the next
// update draws exactly one vertex instead of using them, and the warm-up and seeding repeat.
void SLParticleSystem::restart()
{
    fillWithLauncher();
    frameCount = 0;
    readIndex = 0;
    writeIndex = 1;
    elapsedTime = 0.0f;
    direction = initialCone_.direction;
    position = initialCone_.position;
    innerCos = initialCone_.innerCos;
    outerCos = initialCone_.outerCos;
    spawnCos = initialCone_.outerCos;
    power = initialCone_.power;
    scale = initialCone_.scale;
    updateShader->use();
    updateShader->set(update_.launcherInterval, warmUpLauncherInterval);
}

// A frame of 0.02 s is 20 ms, which the warm-up scales to 2000 ms. Fifteen such updates cover
// 30,000 ms, three particle lifetimes; afterwards the same frame counts as 20 ms.
void SLParticleSystem::update(float deltaTime)
{
    float step = deltaTime * millisecondsPerSecond;
    if (frameCount < warmUpUpdates) {
        step *= warmUpSpeedUp;
        elapsedTime += step;
        // Seeds rand() before the first randoms of a run are drawn. With a first step of 2000 ms,
        // elapsedTime is 2000 too and the seed is 4,000,000, so equal first steps give equal
        // seeds.
        if (frameCount == 0)
            std::srand(particleSeed(step, elapsedTime));
        ++frameCount;
        // Reached in the fifteenth update, whose step is still scaled but which already runs with
        // the steady interval.
        if (frameCount == warmUpUpdates) {
            updateShader->use();
            updateShader->set(update_.launcherInterval, steadyLauncherInterval);
        }
    } else {
        elapsedTime += step;
    }

    const glm::vec4 randoms = drawParticleRandoms();

    updateShader->use();
    updateShader->set(update_.timeDelta, step);
    updateShader->set(update_.randoms, randoms);
    updateShader->set(update_.coneRotation, coneRotation(direction));
    updateShader->set(update_.lightDirection, direction);
    updateShader->set(update_.lightPosition, position);
    updateShader->set(update_.spawnConeCosine, spawnCos);
    updateShader->set(update_.dustScale, scale);

    applyPassState(updatePass());
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[readIndex]);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedbacks[writeIndex]);
    for (GLuint attribute = TypeAttribute; attribute <= AgeAttribute; ++attribute)
        glEnableVertexAttribArray(attribute);
    pointAtParticleRecord();

    glBeginTransformFeedback(GL_POINTS);
    // frameCount was raised above, so 1 means the first update. Later ones take their vertex count
    // from the last capture into the buffer being read, which needs a swapBuffers between updates.
    if (frameCount == 1)
        glDrawArrays(GL_POINTS, 0, 1); // nothing captured yet: only the launcher
    else
        glDrawTransformFeedback(GL_POINTS, feedbacks[readIndex]);
    glEndTransformFeedback();

    for (GLuint attribute = TypeAttribute; attribute <= AgeAttribute; ++attribute)
        glDisableVertexAttribArray(attribute);
    glBindVertexArray(0);
}

// Uses the same pass state and vertex layout as update but leaves frameCount, the clock and the
// indices alone. Its single vertex is captured on the write side, so the buffer to be read next
// stays untouched.
void SLParticleSystem::warmUpdateProgram()
{
    updateShader->use();
    applyPassState(updatePass());
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[readIndex]);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedbacks[writeIndex]);
    for (GLuint attribute = TypeAttribute; attribute <= AgeAttribute; ++attribute)
        glEnableVertexAttribArray(attribute);
    pointAtParticleRecord();
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, 1);
    glEndTransformFeedback();
    for (GLuint attribute = TypeAttribute; attribute <= AgeAttribute; ++attribute)
        glDisableVertexAttribArray(attribute);
    glBindVertexArray(0);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
}

// Call it after update and before swapBuffers, as it draws from the write side. It sends the
// current outerCos, whereas the update pass sends spawnCos.
void SLParticleSystem::render(const glm::mat4& viewProjection, const PassTarget& target)
{
    applyPassState(drawPass(target));
    renderShader->use();
    renderShader->set(render_.viewProjection, viewProjection);
    renderShader->set(render_.viewportSize, glm::vec2(target.width, target.height));
    renderShader->set(render_.lightDirection, direction);
    renderShader->set(render_.lightPosition, position);
    renderShader->set(render_.outerConeCosine, outerCos);
    renderShader->set(render_.innerConeCosine, innerCos);
    renderShader->set(render_.lightPower, power);
    renderShader->set(render_.dustScale, scale);

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[writeIndex]);
    glEnableVertexAttribArray(SpritePositionAttribute);
    // Position lies at offset 4 and age at 28 of each record; the stride of 32 steps over type and
    // velocity.
    glVertexAttribPointer(SpritePositionAttribute, 3, GL_FLOAT, GL_FALSE, particleStride,
                          byteOffset(offsetof(Particle, position)));
    glEnableVertexAttribArray(SpriteAgeAttribute);
    glVertexAttribPointer(SpriteAgeAttribute, 1, GL_FLOAT, GL_FALSE, particleStride,
                          byteOffset(offsetof(Particle, age)));
    glDrawTransformFeedback(GL_POINTS, feedbacks[writeIndex]);
    glDisableVertexAttribArray(SpriteAgeAttribute);
    glDisableVertexAttribArray(SpritePositionAttribute);
    glBindVertexArray(0);
}

void SLParticleSystem::swapBuffers()
{
    readIndex = writeIndex;
    // Toggles between 0 and 1, so the indices stay different: a pass must not capture into the
    // buffer it reads.
    writeIndex = 1 - writeIndex;
}
