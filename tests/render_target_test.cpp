/*
 * Builds RenderTarget objects on a live GL context and asks the driver what the constructor left:
 * attachment kinds, formats and sample counts, draw buffers, labels, first contents, and the
 * message printed for an incomplete framebuffer. A target comes from a FrameFormat, a Sampling, a
 * list of colour names and a Depth kind. Two of the fixture's helpers bind the object they query
 * and leave binding 0 behind, so a test that needs a texture bound has to bind it after calling
 * them. The last tests turn to the driver's limits and feed them through fitSampleCount into real
 * targets. Some expected numbers are llvmpipe's and hold for that driver.
 */
#include <gtest/gtest.h>
#include <glm/vec4.hpp>

#include "app/DriverLimits.h"
#include "app/SampleCount.h"
#include "render/RenderTarget.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

// Width and height differ so that a swapped pair fails the size checks. 96 by 64 is 6144 texels,
// few enough to read back and compare one by one.
constexpr std::uint32_t targetWidth = 96;
constexpr std::uint32_t targetHeight = 64;

class RenderTargets : public GlTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so without this call its preparation would
        // not run.
        GlTest::SetUp();
    }

    // The third value is the sample count. Sampling::multi targets use it, while Sampling::single
    // ones get plain textures whatever it says.
    const FrameFormat window{static_cast<int>(targetWidth), static_cast<int>(targetHeight), 4};

    // Reads a parameter of mip level 0. The target must be the kind the texture was created as:
    // binding a multisample texture to GL_TEXTURE_2D is a GL error, and the query would then
    // describe whatever was bound before.
    static GLint textureLevelParameter(GLenum target, GLuint texture, GLenum parameter)
    {
        glBindTexture(target, texture);
        GLint value = 0;
        glGetTexLevelParameteriv(target, 0, parameter, &value);
        glBindTexture(target, 0);
        return value;
    }

    // Names the framebuffer directly, so no binding changes. The caller decides how to read the
    // result: an object name, an object type, or GL_NONE.
    static GLint attachmentParameter(GLuint fbo, GLenum attachment, GLenum parameter)
    {
        GLint value = 0;
        glGetNamedFramebufferAttachmentParameteriv(fbo, attachment, parameter, &value);
        return value;
    }

    // GL_DRAW_BUFFER0 + i is state of the bound draw framebuffer, hence the bind. Four slots are
    // read, one more than the largest target here uses, so the result also shows that the slots
    // after the last colour are GL_NONE.
    static std::vector<GLint> drawBuffers(GLuint fbo)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        std::vector<GLint> buffers;
        for (int i = 0; i < 4; ++i) {
            GLint buffer = 0;
            glGetIntegerv(GL_DRAW_BUFFER0 + i, &buffer);
            buffers.push_back(buffer);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return buffers;
    }
};

TEST_F(RenderTargets, SceneTargetHasThreeMultisampledColoursAndADepthTextureWithStencil)
{
    // Unlike GL's default of zeros, so a constructor that changed the clear colour, or reset it,
    // fails the checks at the end.
    glClearColor(0.7f, 0.2f, 0.3f, 1.0f);
    StdoutCapture output;
    // The capture has to be in place by now, because the constructor itself prints the report of
    // an incomplete framebuffer.
    RenderTarget target("scene", window, Sampling::multi, {"lit", "hatched", "normals"}, Depth::textureWithStencil);
    EXPECT_EQ(output.text(), "");
    EXPECT_TRUE(target.multisampled);
    EXPECT_EQ(target.width, 96);
    EXPECT_EQ(target.height, 64);
    // Fatal, because the loop below indexes the vector.
    ASSERT_EQ(target.colorTextures.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        const GLuint texture = target.colorTextures[i];
        EXPECT_EQ(textureLevelParameter(GL_TEXTURE_2D_MULTISAMPLE, texture, GL_TEXTURE_SAMPLES), 4);
        EXPECT_EQ(textureLevelParameter(GL_TEXTURE_2D_MULTISAMPLE, texture, GL_TEXTURE_WIDTH), 96);
        // The attachment enumerants are consecutive, so texture i belongs at GL_COLOR_ATTACHMENT0
        // + i, in the order of the names given to the constructor.
        EXPECT_EQ(attachmentParameter(target.fbo, GL_COLOR_ATTACHMENT0 + i, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  static_cast<GLint>(texture));
    }
    EXPECT_EQ(textureLevelParameter(GL_TEXTURE_2D_MULTISAMPLE, target.depthTexture, GL_TEXTURE_SAMPLES), 4);
    // The same 24 bits of depth as a depth texture alone, and the stencil
    // the scene pass's first write per sample is marked in.
    EXPECT_EQ(textureLevelParameter(GL_TEXTURE_2D_MULTISAMPLE, target.depthTexture, GL_TEXTURE_DEPTH_SIZE), 24);
    EXPECT_EQ(textureLevelParameter(GL_TEXTURE_2D_MULTISAMPLE, target.depthTexture, GL_TEXTURE_STENCIL_SIZE), 8);
    EXPECT_TRUE(target.hasStencil);
    // One packed texture serves both attachment points, so both must report the same name.
    for (const GLenum attachment : {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT})
        EXPECT_EQ(attachmentParameter(target.fbo, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  static_cast<GLint>(target.depthTexture));
    EXPECT_EQ(drawBuffers(target.fbo),
              (std::vector<GLint>{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_NONE}));
    // The context's clear colour is the caller's, before and after.
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.7f);
    EXPECT_FLOAT_EQ(clear[1], 0.2f);
    EXPECT_FLOAT_EQ(clear[2], 0.3f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(RenderTargets, ADepthRenderbufferHoldsTheTargetsSamples)
{
    RenderTarget target("test", window, Sampling::multi, {"ink"}, Depth::renderbuffer);
    // The type is checked before the name is used: textures and renderbuffers are numbered
    // separately, so a name alone does not tell which kind it belongs to.
    EXPECT_EQ(attachmentParameter(target.fbo, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE),
              GL_RENDERBUFFER);
    const GLuint renderbuffer = static_cast<GLuint>(
        attachmentParameter(target.fbo, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME));
    GLint samples = 0;
    GLint format = 0;
    glGetNamedRenderbufferParameteriv(renderbuffer, GL_RENDERBUFFER_SAMPLES, &samples);
    glGetNamedRenderbufferParameteriv(renderbuffer, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    // Depth must have the colour texture's sample count, or the framebuffer would be incomplete.
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT32);
    EXPECT_EQ(drawBuffers(target.fbo), (std::vector<GLint>{GL_COLOR_ATTACHMENT0, GL_NONE, GL_NONE, GL_NONE}));
}

TEST_F(RenderTargets, DefaultTargetIsSingleSampleLinearAndClamped)
{
    RenderTarget target("blur", window, Sampling::single, {"light"}, Depth::renderbuffer);
    EXPECT_FALSE(target.multisampled);
    ASSERT_EQ(target.colorTextures.size(), 1u);
    const GLuint texture = target.colorTextures[0];
    // The driver reports the format it was asked for, so a change to a sized format such as
    // GL_RGBA8 fails here even if the image looks the same.
    EXPECT_EQ(textureLevelParameter(GL_TEXTURE_2D, texture, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    // GL's default minifying filter expects mipmaps. With it, a texture that has level 0 alone
    // would be incomplete and could not be sampled properly.
    EXPECT_EQ(value, GL_LINEAR);
    // The default, GL_REPEAT, would let a blur that reads past one edge pick up the opposite side
    // of the image.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    const GLuint renderbuffer = static_cast<GLuint>(
        attachmentParameter(target.fbo, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME));
    // Starts at -1 because the expected answer is 0, GL's value for a renderbuffer without
    // multisampling. A query that wrote nothing would otherwise pass.
    GLint samples = -1;
    glGetNamedRenderbufferParameteriv(renderbuffer, GL_RENDERBUFFER_SAMPLES, &samples);
    EXPECT_EQ(samples, 0);
    EXPECT_EQ(glCheckNamedFramebufferStatus(target.fbo, GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(RenderTargets, AFullScreenPassTargetHasNoDepthAndIsComplete)
{
    // Volumetric light, blurs and contours cover every pixel with one quad
    // and never test depth.
    RenderTarget target("contour", window, Sampling::single, {"ink"}, Depth::none);
    // GL_NONE is 0, the value the helper also returns when its query fails. The glGetError check
    // at the end tells the two apart.
    EXPECT_EQ(attachmentParameter(target.fbo, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_NONE);
    EXPECT_EQ(target.depthTexture, 0u);
    EXPECT_EQ(glCheckNamedFramebufferStatus(target.fbo, GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargets, StartsTransparentBlackSoAPassThatHasNotRunShowsNothing)
{
    // The combine pass adds the blur target's image before the first beam:
    // it must hold nothing that shows (not the grey background, which
    // veiled the whole opening, nor whatever the allocation held). Cleared
    // as textures: the context's clear colour, masks and scissor take no
    // part, and its clear colour stays the caller's.
    glClearColor(0.7f, 0.2f, 0.3f, 1.0f);
    for (const Sampling sampling : {Sampling::single, Sampling::multi}) {
        // State that would hinder a framebuffer clear: red and depth writes are off and the
        // scissor admits one pixel. glClear obeys all three, so a constructor that relied on it
        // would leave texels uncleared.
        glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        RenderTarget target("blur", window, sampling, {"light"}, Depth::texture);
        // The scissor has to be off before the resolve, since glBlitFramebuffer obeys it and would
        // copy one pixel. The masks go back so that the next round and later drawing start with
        // full writes.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        // A multisampled image is read through a resolve into a plain one.
        GLuint resolved = 0;
        // Both names stay 0 in the single-sample round. The glDelete calls at the end ignore 0, so
        // they need no condition.
        GLuint resolveTarget = 0;
        if (sampling == Sampling::multi) {
            glGenTextures(1, &resolved);
            glBindTexture(GL_TEXTURE_2D, resolved);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, targetWidth, targetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glGenFramebuffers(1, &resolveTarget);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget);
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolved, 0);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
            // Source and destination rectangles must match in size, because GL refuses to scale
            // while it resolves samples.
            glBlitFramebuffer(0, 0, targetWidth, targetHeight, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        // Filled with a value other than 0, so that a read-back that wrote nothing is not taken
        // for black.
        std::vector<GLubyte> pixels(targetWidth * targetHeight * 4, 0xab);
        glBindTexture(GL_TEXTURE_2D, sampling == Sampling::multi ? resolved : target.colorTextures[0]);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // Four bytes make a texel: i = 8 stands for texel 2, with its red in byte 8 and its alpha
        // in byte 11.
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            ASSERT_EQ(pixels[i], 0) << "texel " << i / 4;
            ASSERT_EQ(pixels[i + 3], 0) << "texel " << i / 4;
        }
        // glGetTexImage does not accept multisample textures, so depth is read back in the
        // single-sample round. The fill of -1 lies outside the depth range of 0 to 1 and cannot
        // pass for a result.
        if (sampling == Sampling::single) {
            std::vector<GLfloat> depth(targetWidth * targetHeight, -1.0f);
            glBindTexture(GL_TEXTURE_2D, target.depthTexture);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            for (std::size_t i = 0; i < depth.size(); ++i)
                ASSERT_EQ(depth[i], 1.0f) << "texel " << i;
        }
        glDeleteFramebuffers(1, &resolveTarget);
        glDeleteTextures(1, &resolved);
    }
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_FLOAT_EQ(clearColour[0], 0.7f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargets, ADepthAndStencilTextureStartsFarAndUnwritten)
{
    RenderTarget target("scene", window, Sampling::single, {"lit"}, Depth::textureWithStencil);
    // The fill differs from the expected values in both parts: its depth bits are 0x123456 and its
    // stencil bits 0x78.
    std::vector<GLuint> texels(targetWidth * targetHeight, 0x12345678u);
    glBindTexture(GL_TEXTURE_2D, target.depthTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        // GL_UNSIGNED_INT_24_8 keeps depth in the upper 24 bits and stencil in the lower 8. A
        // fresh texel reads 0xffffff00, which gives 0xffffff after the shift and 0 under the mask.
        ASSERT_EQ(texels[i] >> 8, 0xffffffu) << "depth 1 at texel " << i;
        ASSERT_EQ(texels[i] & 0xffu, 0u) << "stencil 0 at texel " << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargets, SingleSampleDepthTextureClampsToAWhiteBorder)
{
    // An empty colour list makes a target with depth alone, as a shadow map needs.
    RenderTarget target("shadow", window, Sampling::single, {}, Depth::texture);
    glBindTexture(GL_TEXTURE_2D, target.depthTexture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_BORDER);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    // Linear filtering would blend the depths on both sides of an edge into one that belongs to no
    // surface.
    EXPECT_EQ(value, GL_NEAREST);
    GLfloat border[4] = {};
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // Reads outside the map return depth 1, the farthest, so a shadow comparison there finds
    // nothing nearer to the light.
    EXPECT_EQ(glm::vec4(border[0], border[1], border[2], border[3]), glm::vec4(1.0f));
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(RenderTargets, SampleCountsTheDriverRefusesAreReportedOncePerTarget)
{
    // llvmpipe offers at most 4 samples; the built-in default asks for 16.
    const FrameFormat asked{window.width, window.height, 16};
    StdoutCapture output;
    RenderTarget scene("scene", asked, Sampling::multi, {"lit", "hatched", "normals"}, Depth::texture);
    RenderTarget contour("contour", asked, Sampling::multi, {"ink"}, Depth::renderbuffer);
    RenderTarget plain("blur", asked, Sampling::single, {"light"}, Depth::renderbuffer);
    // Two lines for three targets: scene reports once despite its four attachments, contour once,
    // and blur, being single-sample, does not use the 16.
    EXPECT_EQ(output.text(), "ERROR - FRAMEBUFFER is not completed!\nERROR - FRAMEBUFFER is not completed!\n");
    // Refused allocations leave GL errors queued, and glGetError may need several calls to clear
    // them. Left in place, they would fail a later test's error check.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(RenderTargets, FramebufferAndTexturesCarryTheirNames)
{
    RenderTarget target("scene", window, Sampling::multi, {"lit", "hatched", "normals"}, Depth::texture);
    const auto label = [](GLenum identifier, GLuint name) {
        char text[64] = {};
        glGetObjectLabel(identifier, name, sizeof text, nullptr, text);
        return std::string(text);
    };
    // Labels are the target's name, a space, and then the colour's name, or the fixed word
    // "target" or "depth".
    EXPECT_EQ(label(GL_FRAMEBUFFER, target.fbo), "scene target");
    EXPECT_EQ(label(GL_TEXTURE, target.colorTextures[0]), "scene lit");
    EXPECT_EQ(label(GL_TEXTURE, target.colorTextures[1]), "scene hatched");
    EXPECT_EQ(label(GL_TEXTURE, target.colorTextures[2]), "scene normals");
    EXPECT_EQ(label(GL_TEXTURE, target.depthTexture), "scene depth");
}

TEST_F(RenderTargets, DriverOffersAtLeastOneSampleForEveryAttachmentKind)
{
    const std::vector<int> offered = largestMultisampleCounts();
    // Colour texture, depth texture, depth and stencil texture, depth
    // renderbuffer.
    ASSERT_EQ(offered.size(), 4u);
    GLint anyFormat = 0;
    // GL_MAX_SAMPLES is a ceiling for the whole context. A single format may offer less, so it
    // serves as an upper bound here and not as a count to ask for.
    glGetIntegerv(GL_MAX_SAMPLES, &anyFormat);
    for (int samples : offered) {
        EXPECT_GE(samples, 1);
        EXPECT_LE(samples, anyFormat);
    }
    // llvmpipe: every kind of attachment takes 4 samples at most.
    EXPECT_EQ(offered, (std::vector<int>{4, 4, 4, 4}));
}

TEST_F(RenderTargets, ConfiguredCountsFittedToTheDriverGiveCompleteTargets)
{
    // The built-in default, one above the limit, the limit itself and the
    // two counts that mean no multisampling.
    for (int configured : {16, 5, 4, 1, 0}) {
        // With 4 offered for each kind, 16 and 5 become 4, 4 stays, and 1 and 0 both give 1. Even
        // then Sampling::multi makes a GL_TEXTURE_2D_MULTISAMPLE texture, as the query at the end
        // of the loop relies on.
        const FrameFormat fitted{window.width, window.height,
                                 fitSampleCount(configured, largestMultisampleCounts()).samples};
        StdoutCapture output;
        RenderTarget scene("scene", fitted, Sampling::multi, {"lit", "hatched", "normals"}, Depth::texture);
        RenderTarget contour("contour", fitted, Sampling::multi, {"ink"}, Depth::renderbuffer);
        EXPECT_EQ(output.text(), "") << "MSAA " << configured;
        EXPECT_EQ(glCheckNamedFramebufferStatus(scene.fbo, GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE))
            << "MSAA " << configured;
        EXPECT_EQ(glCheckNamedFramebufferStatus(contour.fbo, GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE))
            << "MSAA " << configured;
        // The driver may round a count up, never down.
        EXPECT_GE(textureLevelParameter(GL_TEXTURE_2D_MULTISAMPLE, scene.colorTextures[0], GL_TEXTURE_SAMPLES),
                  fitted.samples)
            << "MSAA " << configured;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargets, LargestSizeIsWithinEveryDriverLimit)
{
    const PixelSize largest = largestTargetSize();
    GLint textureSide = 0;
    GLint viewport[2] = {};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    EXPECT_GT(largest.width, 0);
    EXPECT_GT(largest.height, 0);
    // The texture limit is one number for both sides, while the viewport limit has a width and a
    // height. A target must fit the smaller of the two on each axis.
    EXPECT_LE(largest.width, std::min(textureSide, viewport[0]));
    EXPECT_LE(largest.height, std::min(textureSide, viewport[1]));
    // llvmpipe: 16384 in every limit.
    EXPECT_EQ(largest, (PixelSize{16384, 16384}));
}

} // namespace
