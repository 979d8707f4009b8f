/*
 * Draws the brightness overlay into a small float target on a real GL context and checks its
 * buffers, the blended pixels and the uniform left in its program. The fixture makes the target
 * before each test; drawAndRead then sets the pass state, clears, draws and reads one pixel back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gl/FullScreenQuad.h"
#include "render/BrightnessOverlay.h"
#include "support/ColourTarget.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

constexpr int targetSize = 8;
const float clearGrey = 0.1f;

// Draws the overlay into a small colour target cleared to the demo's clear
// colour and returns the centre pixel.
class OverlayTarget : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        target = std::make_unique<ColourTarget>(targetSize, GL_RGBA32F);
        ASSERT_TRUE(target->complete);
    }
    void TearDown() override
    {
        target.reset();
        // These switches belong to the context, not to the target, so they would outlast the test.
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
    }

    // In the overlay's own pass state, over a target without depth.
    glm::vec4 drawAndRead(BrightnessOverlay& overlay, float value)
    {
        applyPassState(BrightnessOverlay::passState({target->framebuffer, targetSize, targetSize, 1}));
        const GLfloat grey[4] = {clearGrey, clearGrey, clearGrey, 1.0f};
        glClearBufferfv(GL_COLOR, 0, grey);
        overlay.draw(value, FullScreenQuad());
        glm::vec4 pixel;
        glReadPixels(targetSize / 2, targetSize / 2, 1, 1, GL_RGBA, GL_FLOAT, &pixel[0]);
        return pixel;
    }

    std::unique_ptr<ColourTarget> target;
};

TEST_F(OverlayTarget, BuildsItsQuadAndProgramFromTheShippedFiles)
{
    // Capturing starts before the constructor, so that messages printed while it builds are
    // caught.
    StdoutCapture output;
    BrightnessOverlay overlay;
    EXPECT_EQ(output.text(), "") << "brightness_vs.txt and brightness_fs.txt compile and link";

    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, overlay.quad.vbo);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // At the stride of 12 bytes checked below, 48 bytes are four vertices.
    EXPECT_EQ(size, 48);
    // The element buffer binding is part of the vertex array's state, so binding the array alone
    // must bring the index buffer back; the size query after it relies on that.
    glBindVertexArray(overlay.quad.vao);
    GLint recordedIndices = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &recordedIndices);
    EXPECT_EQ(static_cast<GLuint>(recordedIndices), overlay.quad.ebo);
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 24);
    GLint stride = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    EXPECT_EQ(stride, 12);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TEST_F(OverlayTarget, DrawsNothingBelowTheThreshold)
{
    BrightnessOverlay overlay;
    // 0.0099 lies just under 0.01, the smallest value the next test expects to see.
    for (float value : {0.0f, 0.0099f}) {
        const glm::vec4 pixel = drawAndRead(overlay, value);
        EXPECT_NEAR(pixel.r, clearGrey, 1e-6f) << value;
    }
}

TEST_F(OverlayTarget, BlendsTwiceOverTheFrame)
{
    BrightnessOverlay overlay;
    for (float value : {0.01f, 0.1f, 0.2f}) {
        // For 0.2 over grey 0.1, one blend gives 0.2 + 0.8 * 0.1 = 0.28 and the second 0.2 + 0.8 *
        // 0.28 = 0.424, so a single blend would miss by far more than the tolerance.
        const float once = value + (1.0f - value) * clearGrey;
        const float twice = value + (1.0f - value) * once;
        const glm::vec4 pixel = drawAndRead(overlay, value);
        EXPECT_NEAR(pixel.r, twice, 1e-4f) << value;
        EXPECT_NEAR(pixel.b, twice, 1e-4f) << value;
        GLfloat uniform = 0.0f;
        glGetUniformfv(overlay.shader.programId, glGetUniformLocation(overlay.shader.programId, "brightness"),
                       &uniform);
        EXPECT_FLOAT_EQ(uniform, value);
    }
}

} // namespace
