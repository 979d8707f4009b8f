// The spot-light dust against the real driver: buffers and feedback objects
// as created, the warm-up schedule seen in the update program's uniforms,
// captured particle counts from a GL query, captured records read back from
// the buffers (all inside the cone, alive, slow), the sprites drawn into a
// three-output target, and the release of the GL objects.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "lights/LightManager.h"
#include "lights/SLParticleSystem.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

constexpr float frameTime = 1.0f / 60.0f;
constexpr float degreesToRadians = 0.017453292f;
// The demo's spot light.
const glm::vec3 lampPosition{6.95f, 17.0f, 10.0f};
const glm::vec3 lampDirection{-0.54f, -0.83f, -0.09f};
constexpr float innerCone = 8.0f;
constexpr float outerCone = 20.0f;

float uniformFloat(GLuint program, const char* name)
{
    float value = NAN;
    glGetUniformfv(program, glGetUniformLocation(program, name), &value);
    return value;
}

class ParticleSystemTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        StdoutCapture capture;
        manager = std::make_unique<LightManager>();
        buildOutput = capture.text();
        system = std::make_unique<SLParticleSystem>();
        system->initialise(lampPosition, manager->particleUpdateShader.get(),
                           &manager->particleRenderShader, lampDirection, innerCone, outerCone,
                           1.0f);
    }
    // An update leaves rasterization off for the pass after it to set.
    void TearDown() override { glDisable(GL_RASTERIZER_DISCARD); }

    GLuint updateProgram() const { return manager->particleUpdateShader->programId; }

    // One update, returning how many particles it captured.
    GLuint countedUpdate(float time)
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
        system->update(time);
        glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
        GLuint written = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &written);
        glDeleteQueries(1, &query);
        return written;
    }

    std::vector<Particle> readBuffer(int bufferIndex, GLuint count) const
    {
        std::vector<Particle> particles(count);
        glBindBuffer(GL_ARRAY_BUFFER, system->buffers[bufferIndex]);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, count * sizeof(Particle), particles.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return particles;
    }

    // Frame as the scene runs it: update, (draw), swap. Returns the count.
    GLuint frame(float time = frameTime)
    {
        const GLuint count = countedUpdate(time);
        lastWritten = system->writeIndex;
        system->swapBuffers();
        return count;
    }

    std::string buildOutput;
    std::unique_ptr<LightManager> manager;
    std::unique_ptr<SLParticleSystem> system;
    int lastWritten = 1;
};

// Cone test with a small tolerance for float rounding on the GPU.
void expectInsideCone(const Particle& p, const glm::vec3& apex, const glm::vec3& axis,
                      float cosine)
{
    const glm::vec3 offset = p.position - apex;
    const float along = glm::dot(offset, glm::normalize(axis));
    EXPECT_GT(along, 0.0f);
    EXPECT_GE(along, cosine * glm::length(offset) - 1e-4f)
        << "particle at " << p.position.x << ", " << p.position.y << ", " << p.position.z;
}

TEST_F(ParticleSystemTest, ProgramsBuildWithoutMessages)
{
    EXPECT_EQ(buildOutput, "");
    GLint varyings = 0;
    glGetProgramiv(updateProgram(), GL_TRANSFORM_FEEDBACK_VARYINGS, &varyings);
    EXPECT_EQ(varyings, 4);
}

TEST_F(ParticleSystemTest, InitialiseCreatesTwoBuffersWithOnlyTheLauncher)
{
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(glIsBuffer(system->buffers[k]));
        GLint size = 0;
        glGetNamedBufferParameteriv(system->buffers[k], GL_BUFFER_SIZE, &size);
        EXPECT_EQ(size, 32000);
        GLint usage = 0;
        glGetNamedBufferParameteriv(system->buffers[k], GL_BUFFER_USAGE, &usage);
        EXPECT_EQ(usage, GL_DYNAMIC_DRAW);

        const std::vector<Particle> particles = readBuffer(k, 1000);
        EXPECT_EQ(particles[0].type, 0.0f);
        EXPECT_EQ(particles[0].position, lampPosition);
        EXPECT_EQ(particles[0].velocity, glm::vec3(0.0f));
        EXPECT_EQ(particles[0].age, 1.0f);
        int nonZero = 0;
        for (std::size_t i = 1; i < particles.size(); ++i) {
            const Particle& p = particles[i];
            if (p.type != 0.0f || p.position != glm::vec3(0.0f) || p.velocity != glm::vec3(0.0f) ||
                p.age != 0.0f)
                ++nonZero;
        }
        EXPECT_EQ(nonZero, 0);

        // Feedback object k captures into buffer k.
        GLint bound = 0;
        glGetTransformFeedbacki_v(system->feedbacks[k], GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, 0,
                                  &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), system->buffers[k]);
    }
}

TEST_F(ParticleSystemTest, InitialiseStoresTheConeAndLauncherTimes)
{
    EXPECT_NEAR(glm::length(system->direction), 1.0f, 1e-6f);
    EXPECT_NEAR(system->innerCos, std::cos(innerCone * degreesToRadians), 1e-7f);
    EXPECT_NEAR(system->outerCos, 0.939693f, 1e-6f);
    EXPECT_EQ(system->spawnCos, system->outerCos);
    EXPECT_EQ(system->position, lampPosition);
    EXPECT_EQ(system->power, 1.0f);
    EXPECT_EQ(system->frameCount, 0);
    EXPECT_EQ(system->readIndex, 0);
    EXPECT_EQ(system->writeIndex, 1);
    EXPECT_FLOAT_EQ(uniformFloat(updateProgram(), "launcherDur"), 0.01f);
    EXPECT_FLOAT_EQ(uniformFloat(updateProgram(), "shellDur"), 10000.0f);
}

TEST_F(ParticleSystemTest, FirstUpdateRunsTheLauncherOnlyAndLaunchesDust)
{
    const GLuint captured = countedUpdate(frameTime);
    EXPECT_EQ(system->frameCount, 1);
    EXPECT_NEAR(uniformFloat(updateProgram(), "timeDelta"), frameTime * 100000.0f, 1e-2f);
    // The launcher survives and has launched a burst into the cone.
    ASSERT_GT(captured, 1u);
    ASSERT_LE(captured, 1000u);
    const std::vector<Particle> particles = readBuffer(system->writeIndex, captured);
    EXPECT_EQ(particles[0].type, 0.0f);
    EXPECT_EQ(particles[0].position, lampPosition);
    for (std::size_t i = 1; i < particles.size(); ++i) {
        EXPECT_NE(particles[i].type, 0.0f);
        expectInsideCone(particles[i], lampPosition, lampDirection, system->spawnCos);
    }
}

TEST_F(ParticleSystemTest, WarmUpScheduleInTheUpdateProgram)
{
    for (int update = 1; update <= 20; ++update) {
        SCOPED_TRACE(update);
        frame();
        const float expectedStep = update <= 15 ? 1666.6667f : 16.666667f;
        EXPECT_NEAR(uniformFloat(updateProgram(), "timeDelta"), expectedStep, 1e-2f);
        EXPECT_FLOAT_EQ(uniformFloat(updateProgram(), "launcherDur"), update < 15 ? 0.01f : 90.0f);
        EXPECT_EQ(system->frameCount, std::min(update, 15));
    }
}

TEST_F(ParticleSystemTest, RandomsAndRotationSentEachUpdate)
{
    for (int update = 0; update < 30; ++update) {
        frame();
        float randoms[4] = {NAN, NAN, NAN, NAN};
        glGetUniformfv(updateProgram(), glGetUniformLocation(updateProgram(), "randoms"), randoms);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(randoms[k], 0.0f);
            EXPECT_LE(randoms[k], 1.0f);
        }
        EXPECT_GE(randoms[3], -0.2f);
        EXPECT_LE(randoms[3], 0.2f);
    }
    glm::vec3 lightDir{NAN}, lightPos{NAN};
    glGetUniformfv(updateProgram(), glGetUniformLocation(updateProgram(), "lightDir"), &lightDir.x);
    glGetUniformfv(updateProgram(), glGetUniformLocation(updateProgram(), "lightPos"), &lightPos.x);
    EXPECT_EQ(lightDir, system->direction);
    EXPECT_EQ(lightPos, lampPosition);
    EXPECT_EQ(uniformFloat(updateProgram(), "spawnConeCosine"), system->spawnCos);

    float rotation[9] = {};
    glGetUniformfv(updateProgram(), glGetUniformLocation(updateProgram(), "dirRot"), rotation);
    const glm::vec3 turnedZ{rotation[6], rotation[7], rotation[8]}; // third column
    const glm::vec3 axis = glm::normalize(lampDirection);
    EXPECT_NEAR(turnedZ.x, axis.x, 1e-5f);
    EXPECT_NEAR(turnedZ.y, axis.y, 1e-5f);
    EXPECT_NEAR(turnedZ.z, axis.z, 1e-5f);
}

TEST_F(ParticleSystemTest, SwapAlternatesTheBuffers)
{
    system->update(frameTime);
    system->render(glm::mat4(1.0f), PassTarget{0, 64, 64, 1});
    system->swapBuffers();
    EXPECT_EQ(system->readIndex, 1);
    EXPECT_EQ(system->writeIndex, 0);
    system->update(frameTime);
    system->swapBuffers();
    EXPECT_EQ(system->readIndex, 0);
    EXPECT_EQ(system->writeIndex, 1);
}

TEST_F(ParticleSystemTest, CountsGrowDuringWarmUpAndNeverExceedTheBuffer)
{
    std::vector<GLuint> counts;
    for (int update = 0; update < 15; ++update)
        counts.push_back(frame());
    // Dust lives about ten seconds; warm-up steps are 1.67 s, so the first
    // five steps only add.
    for (int i = 1; i < 5; ++i)
        EXPECT_GT(counts[i], counts[i - 1]) << "update " << i;
    for (int update = 0; update < 900; ++update)
        counts.push_back(frame());
    for (GLuint count : counts) {
        EXPECT_GE(count, 1u);
        EXPECT_LE(count, 1000u);
    }
}

TEST_F(ParticleSystemTest, ShortWarmUpFramesFillTheBufferWithoutOverflow)
{
    // Frames of 1/1000 s make a warm-up step of 100 ms: nothing dies during
    // warm-up and the launcher would overfill the buffer.
    GLuint last = 0;
    for (int update = 0; update < 15; ++update)
        last = frame(0.001f);
    EXPECT_EQ(last, 1000u);
    const std::vector<Particle> particles = readBuffer(lastWritten, last);
    EXPECT_EQ(particles[0].type, 0.0f); // the launcher is never the one dropped
}

TEST_F(ParticleSystemTest, EveryCapturedParticleLiesInsideTheConeAndLives)
{
    for (int update = 0; update < 15 + 600; ++update) {
        const GLuint count = frame();
        if (update % 100 != 14)
            continue;
        SCOPED_TRACE(update);
        const std::vector<Particle> particles = readBuffer(lastWritten, count);
        EXPECT_EQ(particles[0].type, 0.0f);
        for (std::size_t i = 1; i < particles.size(); ++i) {
            const Particle& p = particles[i];
            expectInsideCone(p, lampPosition, lampDirection, system->spawnCos);
            EXPECT_GE(p.age, 0.0f);
            EXPECT_LT(p.age, 10000.0f);
            // Drifting: well under a world unit per second.
            EXPECT_LT(glm::length(p.velocity) * 1000.0f, 0.5f);
        }
    }
}

TEST_F(ParticleSystemTest, ALightsVolumeScaleScalesWhereTheDustLivesAndHowFastItDrifts)
{
    // The hall's beam holds dust from 0.5 to 22 units below the lamp; a
    // light fitted to a model a thousand times smaller or larger holds it
    // over the same share of its cone.
    for (const float scale : {1.0f, 0.001f, 1000.0f}) {
        SCOPED_TRACE(scale);
        const glm::vec3 apex = lampPosition * scale;
        system = std::make_unique<SLParticleSystem>();
        system->initialise(apex, manager->particleUpdateShader.get(), &manager->particleRenderShader,
                           lampDirection, innerCone, outerCone, 1.0f, scale);
        GLuint count = 0;
        for (int update = 0; update < 15 + 120; ++update)
            count = frame();
        ASSERT_GT(count, 100u);
        const std::vector<Particle> particles = readBuffer(lastWritten, count);
        float nearest = 1e30f;
        float farthest = 0.0f;
        for (std::size_t i = 1; i < particles.size(); ++i) {
            const Particle& p = particles[i];
            const float along = glm::dot(p.position - apex, glm::normalize(lampDirection)) / scale;
            nearest = std::min(nearest, along);
            farthest = std::max(farthest, along);
            EXPECT_LT(glm::length(p.velocity) * 1000.0f / scale, 0.5f);
        }
        EXPECT_GE(nearest, 0.5f - 1e-3f);
        EXPECT_LE(farthest, 22.0f + 1e-3f);
        // Spread over the beam's length, not bunched at one end.
        EXPECT_GT(farthest - nearest, 10.0f);
    }
}

TEST_F(ParticleSystemTest, SteadyStateKeepsTheBeamDusty)
{
    GLuint count = 0;
    for (int update = 0; update < 15 + 20 * 60; ++update)
        count = frame();
    // About 10 s of life at a launch every 90 ms: hundreds of motes.
    EXPECT_GT(count, 300u);
    EXPECT_LT(count, 1000u);
}

TEST_F(ParticleSystemTest, DustOutsideAMovedConeDisappears)
{
    for (int update = 0; update < 15; ++update)
        frame();
    // The light swings round to point the other way.
    const glm::vec3 newDirection{0.54f, -0.83f, 0.09f};
    system->direction = newDirection;
    const GLuint count = frame();
    const std::vector<Particle> particles = readBuffer(lastWritten, count);
    for (std::size_t i = 1; i < particles.size(); ++i)
        expectInsideCone(particles[i], lampPosition, newDirection, system->spawnCos);
}

TEST_F(ParticleSystemTest, LightAlongPlusZGivesAFiniteRotation)
{
    system->direction = glm::vec3(0.0f, 0.0f, 1.0f);
    frame();
    float rotation[9] = {};
    glGetUniformfv(updateProgram(), glGetUniformLocation(updateProgram(), "dirRot"), rotation);
    for (float value : rotation)
        EXPECT_TRUE(std::isfinite(value));
    EXPECT_FLOAT_EQ(rotation[0], 1.0f);
    EXPECT_FLOAT_EQ(rotation[8], 1.0f);
}

// Renders the warmed-up dust into a three-output target like the scene's.
class ParticleRenderTest : public ParticleSystemTest {
protected:
    static constexpr int size = 128;

    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenTextures(3, colours);
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, colours[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, size, size, 0, GL_RGBA, GL_FLOAT, nullptr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D,
                                   colours[i], 0);
        }
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, size, size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        const GLenum drawBuffers[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,
                                       GL_COLOR_ATTACHMENT2};
        glDrawBuffers(3, drawBuffers);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
        glViewport(0, 0, size, size);
        // Passes leave their state for the next pass to declare (a dust
        // update rasterizing off, the sprites' depth writes off); clears by
        // hand need both on, or they are discarded.
        glDisable(GL_RASTERIZER_DISCARD);
        glDepthMask(GL_TRUE);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        const float normalsBefore[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        glClearBufferfv(GL_COLOR, 0, black);
        glClearBufferfv(GL_COLOR, 1, black);
        glClearBufferfv(GL_COLOR, 2, normalsBefore);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Whatever the pass before left: the dust's pass sets its own.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDisable(GL_CULL_FACE);
    }

    void TearDown() override
    {
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(3, colours);
        glDeleteRenderbuffers(1, &depth);
        ParticleSystemTest::TearDown();
    }

    PassTarget target() const { return {framebuffer, size, size, 3}; }

    std::vector<glm::vec4> readColour(int attachment) const
    {
        std::vector<glm::vec4> pixels(size * size);
        glReadBuffer(GL_COLOR_ATTACHMENT0 + attachment);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_FLOAT, pixels.data());
        return pixels;
    }

    // A camera beside the beam, looking at its middle.
    glm::mat4 viewProjection() const
    {
        const glm::vec3 middle = lampPosition + glm::normalize(lampDirection) * 10.0f;
        const glm::mat4 view =
            glm::lookAt(middle + glm::vec3(0.0f, 0.0f, 8.0f), middle, glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::mat4 projection = glm::perspective(glm::radians(85.0f), 1.0f, 0.1f, 120.0f);
        return projection * view;
    }

    GLuint framebuffer = 0;
    GLuint colours[3] = {0, 0, 0};
    GLuint depth = 0;
};

TEST_F(ParticleRenderTest, DustShowsInLitAndHatchedImagesOnly)
{
    for (int update = 0; update < 15 + 120; ++update) {
        system->update(frameTime);
        if (update + 1 < 15 + 120)
            system->swapBuffers();
    }
    system->render(viewProjection(), target());

    const auto lit = readColour(0);
    const auto hatched = readColour(1);
    const auto normals = readColour(2);
    int litPixels = 0;
    for (int i = 0; i < size * size; ++i) {
        if (lit[i].r > 0.02f)
            ++litPixels;
        EXPECT_EQ(lit[i], hatched[i]);
        ASSERT_EQ(normals[i], glm::vec4(0.25f, 0.5f, 0.75f, 1.0f)) << "pixel " << i;
    }
    // Specks, not a wash: some pixels lit, most of the view still dark.
    EXPECT_GT(litPixels, 20);
    EXPECT_LT(litPixels, size * size / 4);

    // The sprites leave the depth buffer alone: their pass tests depth but
    // does not write it.
    float depthValue = 0.0f;
    glReadPixels(size / 2, size / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depthValue);
    EXPECT_EQ(depthValue, 1.0f);
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_FALSE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(ParticleRenderTest, RenderSendsTheConeOfTheMoment)
{
    system->update(frameTime);
    system->innerCos = 0.995f; // as a flickering light pushes it
    system->outerCos = 0.9f;
    system->power = 0.7f;
    system->render(viewProjection(), target());
    const GLuint program = manager->particleRenderShader.programId;
    EXPECT_EQ(currentProgram, program);
    EXPECT_FLOAT_EQ(uniformFloat(program, "innerConeCosine"), 0.995f);
    EXPECT_FLOAT_EQ(uniformFloat(program, "outerConeCosine"), 0.9f);
    EXPECT_FLOAT_EQ(uniformFloat(program, "lightPower"), 0.7f);
    glm::mat4 vp{0.0f};
    glGetUniformfv(program, glGetUniformLocation(program, "VP"), &vp[0][0]);
    EXPECT_EQ(vp, viewProjection());
    // The update pass keeps the cone the dust was created with.
    system->update(frameTime);
    EXPECT_FLOAT_EQ(uniformFloat(updateProgram(), "spawnConeCosine"), system->spawnCos);
}

TEST_F(ParticleRenderTest, ScaledDustSeenFromAScaledCameraDrawsTheSameSpecks)
{
    // The same moment of the same dust (the steps seed it alike) in the
    // hall's beam and in one a thousand times larger, each seen from its
    // own camera: the sprites scale with the light.
    const auto litPixelsAtScale = [&](float scale) {
        system = std::make_unique<SLParticleSystem>();
        system->initialise(lampPosition * scale, manager->particleUpdateShader.get(),
                           &manager->particleRenderShader, lampDirection, innerCone, outerCone, 1.0f, scale);
        for (int update = 0; update < 15 + 60; ++update) {
            system->update(frameTime);
            if (update + 1 < 15 + 60)
                system->swapBuffers();
        }
        glm::mat4 scaledView = viewProjection() * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / scale));
        // The updates leave rasterization off, which discards clears too.
        glDisable(GL_RASTERIZER_DISCARD);
        glDepthMask(GL_TRUE);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glClearBufferfv(GL_COLOR, 0, black);
        glClear(GL_DEPTH_BUFFER_BIT);
        system->render(scaledView, target());
        int lit = 0;
        for (const glm::vec4& pixel : readColour(0))
            lit += pixel.r > 0.02f ? 1 : 0;
        return lit;
    };
    const int hall = litPixelsAtScale(1.0f);
    EXPECT_GT(hall, 20);
    EXPECT_NEAR(litPixelsAtScale(1000.0f), hall, hall / 20);
    EXPECT_NEAR(litPixelsAtScale(0.001f), hall, hall / 20);
}

TEST_F(ParticleRenderTest, DarkLightDrawsNoDust)
{
    for (int update = 0; update < 15 + 30; ++update) {
        system->update(frameTime);
        if (update + 1 < 15 + 30)
            system->swapBuffers();
    }
    system->power = 0.0f;
    system->render(viewProjection(), target());
    for (const glm::vec4& pixel : readColour(0))
        ASSERT_EQ(pixel, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(ParticleSystemTest, DestructionDeletesBuffersAndFeedbackObjects)
{
    const GLuint buffers[2] = {system->buffers[0], system->buffers[1]};
    const GLuint feedbacks[2] = {system->feedbacks[0], system->feedbacks[1]};
    system->update(frameTime);
    system.reset();
    for (int k = 0; k < 2; ++k) {
        EXPECT_FALSE(glIsBuffer(buffers[k]));
        EXPECT_FALSE(glIsTransformFeedback(feedbacks[k]));
    }
}

TEST_F(ParticleSystemTest, NeverInitialisedSystemDeletesNothing)
{
    // A system that never got GL objects must not delete name 0 ... or
    // anything else.
    const GLuint otherBuffer = system->buffers[0];
    {
        SLParticleSystem empty;
    }
    EXPECT_TRUE(glIsBuffer(otherBuffer));
}

} // namespace
