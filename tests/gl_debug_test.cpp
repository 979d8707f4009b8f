// What a GPU debugger and the driver's debug output see: object labels,
// a debug group per GPU pass scope, and driver errors printed as they
// happen.

#include <string>

#include <gtest/gtest.h>

#include "gl/DebugLabels.h"
#include "gl/DebugOutput.h"
#include "gl/PassProfiler.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

class GlDebug : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ASSERT_TRUE(debugLabelsAvailable()) << "llvmpipe offers KHR_debug";
    }

    static GLint groupDepth()
    {
        GLint depth = -1;
        glGetIntegerv(GL_DEBUG_GROUP_STACK_DEPTH, &depth);
        return depth;
    }
};

TEST_F(GlDebug, LabelsReadBackFromTheDriver)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    labelObject(GL_TEXTURE, texture, "scene lit");
    char text[32] = {};
    GLsizei length = 0;
    glGetObjectLabel(GL_TEXTURE, texture, sizeof text, &length, text);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), "scene lit");
    glDeleteTextures(1, &texture);
}

TEST_F(GlDebug, GpuScopesOpenADebugGroupAndCpuScopesDoNot)
{
    const GLint outside = groupDepth();
    {
        const PassScope pass(passNames::scene);
        EXPECT_EQ(groupDepth(), outside + 1);
        const PassScope cpu(passNames::submit, PassClock::cpu);
        EXPECT_EQ(groupDepth(), outside + 1);
    }
    EXPECT_EQ(groupDepth(), outside);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlDebug, DebugOutputPrintsTheDriversErrorsAsTheyHappen)
{
    StdoutCapture output;
    ASSERT_TRUE(enableDebugOutput());
    // A name that was never generated cannot be bound in a core context.
    constexpr GLuint neverGenerated = 987654;
    glBindTexture(GL_TEXTURE_2D, neverGenerated);
    // Groups of our own are echoed back as messages, but are no faults.
    pushDebugGroup("scene");
    popDebugGroup();
    glDebugMessageCallback(nullptr, nullptr);
    glDisable(GL_DEBUG_OUTPUT);
    while (glGetError() != GL_NO_ERROR) {
    }
    const std::string printed = output.text();
    EXPECT_EQ(printed.rfind("GL error ", 0), 0u) << printed;
    EXPECT_NE(printed.find("glBindTexture"), std::string::npos) << printed;
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line: " << printed;
}

} // namespace
