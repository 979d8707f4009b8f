// A pass's declared state against the real driver: applying a description
// puts in force what it says whatever the state before it (read back with
// glGet*), and the show's frames come out the same however scrambled the
// state is that each pass starts from.

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "capture/CaptureSession.h"
#include "gl/PassProfiler.h"
#include "gl/PassState.h"
#include "render/RenderTarget.h"
#include "render/Scene.h"
#include "render/ShowReplay.h"
#include "support/GlTestContext.h"

namespace {

// Eight by eight keeps a full read-back cheap: 64 texels, so 256 bytes for each colour buffer and
// 64 depth values.
constexpr int targetSide = 8;
// The list given to glDrawBuffers in the constructor names its attachments one by one, so a change
// here needs a change there too.
constexpr int targetColorBuffers = 2;

// Two colour textures and a depth texture, the shape of a scene target.
class TwoColourTarget {
public:
    // Binds what it builds as it goes and ends with texture 0 and framebuffer 0 bound.
    // Completeness is only noted in `complete`, since a fatal gtest assertion cannot be used in a
    // constructor; the fixture's SetUp asserts it.
    TwoColourTarget()
    {
        glGenTextures(targetColorBuffers, colors);
        glGenTextures(1, &depth);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        for (int i = 0; i < targetColorBuffers; ++i) {
            glBindTexture(GL_TEXTURE_2D, colors[i]);
            // Eight bits a channel let the tests compare whole bytes: a clear to n/255 reads back
            // as n.
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, targetSide, targetSide);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, colors[i], 0);
        }
        glBindTexture(GL_TEXTURE_2D, depth);
        // A float depth buffer keeps 0.625, 0.5 and 0.25 exactly as given, which is what lets
        // holds() compare depths with ==.
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT32F, targetSide, targetSide);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        // The list of draw buffers belongs to the framebuffer object, not the context, so setting
        // it once while bound is enough. By default only attachment 0 would be drawn and cleared,
        // and holds() would fail on the second texture.
        glDrawBuffers(targetColorBuffers, buffers);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~TwoColourTarget()
    {
        // Needs the GL context still current, so the owner has to destroy the target before the
        // context goes.
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(targetColorBuffers, colors);
        glDeleteTextures(1, &depth);
    }
    // A copy would hold the same GL names and delete them a second time.
    TwoColourTarget(const TwoColourTarget&) = delete;
    TwoColourTarget& operator=(const TwoColourTarget&) = delete;

    // Fills every texel, past any state of the context.
    void fill(const std::array<GLubyte, 4>& color, GLfloat depthValue) const
    {
        // glClearTexImage ignores the bound framebuffer, write masks, scissor and rasterizer
        // discard. The target can thus be filled after a hostile state has been set up, without
        // changing that state before the pass under test is applied.
        for (GLuint texture : colors)
            glClearTexImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, color.data());
        glClearTexImage(depth, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &depthValue);
    }
    // Every texel of every colour buffer holds `color` and the depth holds
    // `depthValue`.
    bool holds(const std::array<GLubyte, 4>& color, GLfloat depthValue) const
    {
        std::vector<GLubyte> texels(targetSide * targetSide * 4);
        for (GLuint texture : colors) {
            glGetTextureImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(texels.size()),
                              texels.data());
            // Bytes run channel by channel through the texels, so i % 4 is the channel: byte 6 is
            // the blue of texel 1 and is compared with color[2].
            for (std::size_t i = 0; i < texels.size(); ++i)
                if (texels[i] != color[i % 4])
                    return false;
        }
        std::vector<GLfloat> depths(targetSide * targetSide);
        // The size is in bytes, not in values: 64 floats make 256.
        glGetTextureImage(depth, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                          static_cast<GLsizei>(depths.size() * sizeof(GLfloat)), depths.data());
        return std::all_of(depths.begin(), depths.end(), [&](GLfloat d) { return d == depthValue; });
    }

    GLuint framebuffer = 0;
    GLuint colors[targetColorBuffers] = {};
    GLuint depth = 0;
    bool complete = false;
};

// What the context holds of the state a description sets.
struct ReadState {
    bool rasterizerDiscard;
    GLint framebuffer;
    GLint viewport[4];
    bool depthTest;
    GLint depthFunction;
    bool depthWrite;
    bool stencilTest;
    GLint stencilFunction, stencilReference, stencilPass;
    bool blending;
    // GL keeps separate factors for colour and alpha, so both pairs are read; a pass that set only
    // one of them would otherwise go unnoticed.
    GLint blendSourceRgb, blendDestinationRgb, blendSourceAlpha, blendDestinationAlpha;
    bool culling;
    GLint culledFace;
};

// Only queries, so it can be called between two passes without disturbing what the second one
// finds. The stencil queries return the values for front faces.
ReadState readState()
{
    ReadState state{};
    state.rasterizerDiscard = glIsEnabled(GL_RASTERIZER_DISCARD);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &state.framebuffer);
    glGetIntegerv(GL_VIEWPORT, state.viewport);
    state.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_DEPTH_FUNC, &state.depthFunction);
    // The query writes a GLboolean, so it goes through a local of that type and is then turned
    // into the struct's bool.
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    state.depthWrite = mask == GL_TRUE;
    state.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_FUNC, &state.stencilFunction);
    glGetIntegerv(GL_STENCIL_REF, &state.stencilReference);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &state.stencilPass);
    state.blending = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &state.blendSourceRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &state.blendDestinationRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &state.blendSourceAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &state.blendDestinationAlpha);
    state.culling = glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_CULL_FACE_MODE, &state.culledFace);
    return state;
}

// Expects in force everything `pass` says; what it leaves unsaid (the
// compare function without a depth test, all but the rasterizer for a
// pass that rasterizes nothing) may be anything.
void expectInForce(const PassState& pass, const std::string& label)
{
    const ReadState state = readState();
    // The senses are opposite: a pass that rasterizes needs the discard switched off.
    EXPECT_EQ(state.rasterizerDiscard, !pass.rasterizes) << label;
    if (!pass.rasterizes)
        return;
    EXPECT_EQ(static_cast<GLuint>(state.framebuffer), pass.target.framebuffer) << label;
    EXPECT_EQ(state.viewport[0], 0) << label;
    EXPECT_EQ(state.viewport[1], 0) << label;
    EXPECT_EQ(state.viewport[2], pass.target.width) << label;
    EXPECT_EQ(state.viewport[3], pass.target.height) << label;
    // The optional is both switch and value: empty means the depth test is off, a value means it
    // is on with that compare function.
    EXPECT_EQ(state.depthTest, pass.depthTest.has_value()) << label;
    if (pass.depthTest)
        EXPECT_EQ(static_cast<GLenum>(state.depthFunction), *pass.depthTest) << label;
    // Checked with or without a depth test. It also catches a mask left open after a depth clear,
    // since GL clears depth only through an open mask.
    EXPECT_EQ(state.depthWrite, pass.depthWrite) << label;
    EXPECT_EQ(state.stencilTest, pass.firstWriteWins) << label;
    // With reference 0, a sample's stencil of 0 passes GL_EQUAL and is raised to 1; the next
    // fragment there compares 0 with 1 and is rejected, so the first write stays.
    if (pass.firstWriteWins) {
        // A sample passes while unwritten and counts the write.
        EXPECT_EQ(state.stencilFunction, GL_EQUAL) << label;
        EXPECT_EQ(state.stencilReference, 0) << label;
        EXPECT_EQ(state.stencilPass, GL_INCR) << label;
    }
    EXPECT_EQ(state.blending, pass.blending.has_value()) << label;
    if (pass.blending) {
        EXPECT_EQ(static_cast<GLenum>(state.blendSourceRgb), pass.blending->source) << label;
        EXPECT_EQ(static_cast<GLenum>(state.blendSourceAlpha), pass.blending->source) << label;
        EXPECT_EQ(static_cast<GLenum>(state.blendDestinationRgb), pass.blending->destination) << label;
        EXPECT_EQ(static_cast<GLenum>(state.blendDestinationAlpha), pass.blending->destination) << label;
    }
    EXPECT_EQ(state.culling, pass.culling != Culling::none) << label;
    // The face matters only while culling is on; for Culling::none the check above already expects
    // it off.
    if (pass.culling == Culling::backFaces)
        EXPECT_EQ(state.culledFace, GL_BACK) << label;
}

void setCapability(GLenum capability, bool enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

// A state the context may be in before a pass, set with plain GL calls.
struct PriorState {
    const char* name;
    bool onTarget;  // bound to the test target rather than the window
    bool rasterizerDiscard;
    bool depthTest;
    GLenum depthFunction;
    bool depthWrite;
    bool stencilTest;  // with a function that passes no sample
    bool blending;
    GLenum blendSource, blendDestination;
    bool culling;
    GLenum culledFace;
    // The clear values differ from row to row, and applyAndCheck expects the clear colour to
    // survive, so a pass that cleared by way of glClearColor would show.
    std::array<GLfloat, 4> clearColor;
    GLfloat clearDepth;
};

// The first row has to stay the defaults, because resetState() uses it by index. The second is the
// hardest start for a clear: rasterizer discard is on and the depth mask closed, and either would
// swallow a depth clear unless applyPassState changes it first.
const PriorState priorStates[] = {
    {"the context's defaults", false, false, false, GL_LESS, true, false, false, GL_ONE, GL_ZERO, false, GL_BACK,
     {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f},
    {"everything switched on with other values", true, true, true, GL_ALWAYS, false, true, true, GL_DST_COLOR,
     GL_SRC_COLOR, true, GL_FRONT_AND_BACK, {1.0f, 0.0f, 1.0f, 1.0f}, 0.0f},
    {"as a full-screen pass leaves it", true, false, false, GL_GREATER, false, false, false, GL_SRC_ALPHA,
     GL_ONE_MINUS_SRC_ALPHA, true, GL_FRONT, {0.3f, 0.3f, 0.3f, 1.0f}, 0.75f},
};

void setPriorState(const PriorState& prior, GLuint targetFramebuffer)
{
    setCapability(GL_RASTERIZER_DISCARD, prior.rasterizerDiscard);
    glBindFramebuffer(GL_FRAMEBUFFER, prior.onTarget ? targetFramebuffer : 0);
    // An off-centre 3 by 4 rectangle that matches no description, so a viewport left unset is
    // caught on all four numbers.
    glViewport(1, 2, 3, 4);
    setCapability(GL_DEPTH_TEST, prior.depthTest);
    glDepthFunc(prior.depthFunction);
    glDepthMask(prior.depthWrite ? GL_TRUE : GL_FALSE);
    setCapability(GL_STENCIL_TEST, prior.stencilTest);
    // GL_NEVER is in force only together with the stencil test, and differs from the GL_EQUAL a
    // first-write-wins pass needs. The function has to be replaced, not just the test enabled.
    glStencilFunc(prior.stencilTest ? GL_NEVER : GL_ALWAYS, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    setCapability(GL_BLEND, prior.blending);
    glBlendFunc(prior.blendSource, prior.blendDestination);
    setCapability(GL_CULL_FACE, prior.culling);
    glCullFace(prior.culledFace);
    glClearColor(prior.clearColor[0], prior.clearColor[1], prior.clearColor[2], prior.clearColor[3]);
    glClearDepth(prior.clearDepth);
}

// Back to the context's defaults for the tests after this one.
void resetState()
{
    // The framebuffer argument goes unused here, as the first row is not on the target; the window
    // ends up bound.
    setPriorState(priorStates[0], 0);
    // setPriorState leaves its odd viewport behind, so this has to come after it.
    glViewport(0, 0, 1, 1);
}

// Four different channel values show a swapped channel, and none of them equals the matching
// channel of a clear colour used below.
constexpr std::array<GLubyte, 4> filledColor{12, 34, 56, 78};
// Exact in a float, and unlike every clear depth in the prior states and the descriptions, so a
// kept depth cannot be mistaken for a cleared one.
constexpr GLfloat filledDepth = 0.625f;

// A pass together with what it should leave behind. The contents are compared only when both
// colour and depth are known.
struct Description {
    const char* name;
    PassState pass;
    // What the target holds after the pass's start, from the filled values;
    // none for a discard, which leaves it undefined.
    std::optional<std::array<GLubyte, 4>> color;
    std::optional<GLfloat> depth;
};

// The kinds of pass the frame has, on the test target (`framebuffer`) or
// the window.
std::vector<Description> descriptions(GLuint framebuffer)
{
    // The last value is the number of colour buffers: two here, one for the window further down.
    const PassTarget target{framebuffer, targetSide, targetSide, targetColorBuffers};
    std::vector<Description> all;

    PassState written;
    written.target = target;
    written.color = TargetStart::clear;
    // Chosen to land on whole bytes: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153 and 0.8 *
    // 255 = 204, the bytes expected below.
    written.clearColor = {0.2f, 0.4f, 0.6f, 0.8f};
    written.depth = TargetStart::clear;
    written.clearDepth = 0.5f;
    written.depthTest = GL_LESS;
    written.depthWrite = true;
    written.culling = Culling::backFaces;
    all.push_back({"cleared, depth tested and written, culled", written, std::array<GLubyte, 4>{51, 102, 153, 204},
                   0.5f});

    // Only the colour has a start of its own; the depth start is left at its default, which has to
    // keep the filled 0.625 for the equal test to compare against.
    PassState equalFirstWins;
    equalFirstWins.target = target;
    equalFirstWins.color = TargetStart::clear;
    equalFirstWins.clearColor = {0.2f, 0.4f, 0.6f, 0.8f};
    equalFirstWins.depthTest = GL_EQUAL;
    equalFirstWins.firstWriteWins = true;
    equalFirstWins.culling = Culling::backFaces;
    all.push_back({"on kept depth, equal, first write wins", equalFirstWins,
                   std::array<GLubyte, 4>{51, 102, 153, 204}, filledDepth});

    // Neither start is named, so both filled values have to come through: applying a pass that
    // keeps its target writes nothing to it.
    PassState blended;
    blended.target = target;
    blended.depthTest = GL_LEQUAL;
    blended.blending = alphaOver;
    blended.culling = Culling::backFaces;
    all.push_back({"kept, blended over, depth tested only", blended, filledColor, filledDepth});

    PassState added;
    added.target = target;
    // GL writes no depth while the depth test is off, yet the mask is still part of what the pass
    // says and is checked as such.
    added.depthWrite = true;
    added.blending = BlendFunction{GL_ONE, GL_ONE};
    all.push_back({"kept, added without a depth test", added, filledColor, filledDepth});

    // GL clears depth only through an open mask, while this pass wants it closed. Applying it has
    // to open the mask, clear to 0.25 and close it again; the contents check proves the first half
    // and the state check the second.
    PassState depthOnly;
    depthOnly.target = target;
    depthOnly.depth = TargetStart::clear;
    depthOnly.clearDepth = 0.25f;
    depthOnly.depthTest = GL_GREATER;
    depthOnly.depthWrite = false;
    depthOnly.culling = Culling::backFaces;
    all.push_back({"depth cleared through a closed depth mask", depthOnly, filledColor, 0.25f});

    PassState overwriting;
    overwriting.target = target;
    overwriting.color = TargetStart::discard;
    all.push_back({"colour discarded, full-screen", overwriting, std::nullopt, filledDepth});

    // Framebuffer 0 has no texture to read back, so only the state is checked.
    PassState window;
    window.target = {0, targetSide, targetSide, 1};
    window.color = TargetStart::discard;
    window.depth = TargetStart::discard;
    all.push_back({"the window, discarded", window, std::nullopt, std::nullopt});

    // Nothing but the rasterizer is checked in the state. The target is expected to keep its
    // filled values, as a pass without rasterization has no business clearing it.
    PassState capture;
    capture.rasterizes = false;
    all.push_back({"vertex capture, nothing rasterized", capture, filledColor, filledDepth});
    return all;
}

class PassStateApply : public GlTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the target creates GL objects and needs the context.
        GlTest::SetUp();
        target = std::make_unique<TwoColourTarget>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an
        // incomplete framebuffer.
        ASSERT_TRUE(target->complete);
    }
    void TearDown() override
    {
        // The reset binds the window before the target's framebuffer is deleted, and the target
        // goes here rather than with the fixture so that its GL calls still have a context.
        resetState();
        target.reset();
    }

    // Applies `description` over the filled target and checks the state it
    // says and what the target then holds.
    void applyAndCheck(const Description& description, const std::string& label)
    {
        // Filled again for each description, since the pass before it may have cleared or
        // discarded the target.
        target->fill(filledColor, filledDepth);
        GLfloat clearColorBefore[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColorBefore);

        applyPassState(description.pass);

        expectInForce(description.pass, label);
        if (description.color && description.depth)
            EXPECT_TRUE(target->holds(*description.color, *description.depth)) << label;
        GLfloat clearColorAfter[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColorAfter);
        // Exact comparison is right here: both arrays come from the same query, and an untouched
        // value reads back the same.
        EXPECT_TRUE(std::equal(clearColorBefore, clearColorBefore + 4, clearColorAfter))
            << label << ": the context's clear colour is left as it was";
        // GL holds an error until it is asked for, so this also reports one raised by the set-up
        // calls before the pass.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << label;
    }

    std::unique_ptr<TwoColourTarget> target;
};

// Three prior states by eight descriptions, 24 cases. No run is open, so each apply has to set all
// its values without relying on an earlier one.
TEST_F(PassStateApply, SetsWhatItSaysFromAnyStateSetByHand)
{
    for (const PriorState& prior : priorStates)
        for (const Description& description : descriptions(target->framebuffer)) {
            setPriorState(prior, target->framebuffer);
            applyAndCheck(description, std::string(description.name) + " after " + prior.name);
        }
}

// Each ordered pair of passes, a pass after itself included, from each prior state: 3 * 8 * 8 =
// 192 cases. Inside a run values already in force are skipped, so this shows that what the run
// remembers of one pass is right for the next.
TEST_F(PassStateApply, SetsWhatItSaysAfterAnyOtherPassOfARun)
{
    const std::vector<Description> all = descriptions(target->framebuffer);
    for (const PriorState& prior : priorStates)
        for (const Description& before : all)
            for (const Description& description : all) {
                // Has to come before the run opens: plain GL calls made inside it would go unseen,
                // and the run could skip a value that is no longer in force.
                setPriorState(prior, target->framebuffer);
                // Named so that it lasts to the end of the iteration; an unnamed temporary would
                // end the run at once.
                const PassStateRun run;
                applyPassState(before.pass);
                applyAndCheck(description, std::string(description.name) + " after " + before.name + ", from " +
                                               prior.name);
            }
}

TEST_F(PassStateApply, WithinARunOnlyValuesNotInForceAreSetUntilTheStateIsForgotten)
{
    // Copied out, because the vector is a temporary gone after this line. The first description is
    // the one wanted, as it asks for a depth test.
    const Description written = descriptions(target->framebuffer).front();
    // Outside a run every value is set again.
    applyPassState(written.pass);
    glDisable(GL_DEPTH_TEST);
    applyPassState(written.pass);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    const PassStateRun run;
    applyPassState(written.pass);
    // Changed behind the run's back: the run still takes it for in force.
    glDisable(GL_DEPTH_TEST);
    applyPassState(written.pass);
    // The depth test staying off is the proof that the second apply skipped it. This is also why
    // plain GL calls inside a run have to be followed by forget().
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    PassStateRun::forget();
    applyPassState(written.pass);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(PassStateApply, ARunOnTheFirstPixelClearsAndDrawsThatPixelOnlyAndEndsWhole)
{
    const std::array<GLubyte, 4> cleared{200, 100, 50, 255};
    PassState clearing;
    clearing.target = {target->framebuffer, targetSide, targetSide, targetColorBuffers};
    clearing.color = TargetStart::clear;
    // Each channel is a byte over 255, so the clear reads back as exactly the bytes in `cleared`.
    clearing.clearColor = {200.0f / 255.0f, 100.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    // The pass leaves the depth start alone, so the filled depth should last to the end of the
    // test.
    target->fill(filledColor, filledDepth);
    {
        // The braces matter: the run ends with its scope, and the scissor is checked on both sides
        // of that end.
        const PassStateRun onePixel(PassArea::firstPixel);
        applyPassState(clearing);
        {
            // A run inside it draws as it does.
            const PassStateRun inner(PassArea::firstPixel);
            applyPassState(clearing);
        }
        // The inner run has ended by now, but the outer one has not, so its end must not have
        // lifted the scissor.
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    }
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "what follows the run draws whole";
    std::vector<GLubyte> texels(targetSide * targetSide * 4);
    // The second colour buffer is read, so a clear that reached only the first one fails here.
    glGetTextureImage(target->colors[1], 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(texels.size()),
                      texels.data());
    // The read-back starts at the lowest row, so texel 0 is pixel (0, 0); the other 63 must still
    // hold the fill.
    for (std::size_t texel = 0; texel < texels.size() / 4; ++texel) {
        const std::array<GLubyte, 4>& expected = texel == 0 ? cleared : filledColor;
        for (std::size_t channel = 0; channel < 4; ++channel)
            ASSERT_EQ(texels[texel * 4 + channel], expected[channel]) << "texel " << texel;
    }

    // A whole run clears everything.
    {
        const PassStateRun whole;
        applyPassState(clearing);
    }
    EXPECT_TRUE(target->holds(cleared, filledDepth));
}

// ---------------------------------------------------------------------------
// The show's frames with scrambled state before every pass.

constexpr int frameWidth = 160;
constexpr int frameHeight = 90;
constexpr int frameSamples = 4;
// Whatever the seed, the frames must match; one fixed seed keeps a failure
// repeatable.
constexpr unsigned scrambleSeed = 20261216u;

// All eight compare functions GL has, so the scramble can leave any of them behind.
const GLenum compareFunctions[] = {GL_NEVER, GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum blendFactors[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR,
                               GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_CONSTANT_COLOR};
const GLenum culledFaces[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};

enum class Scramble {
    none,
    byHand,        // plain GL calls, the run told to forget
    byOtherPasses  // descriptions of made-up passes, applied in the run
};

// Every framebuffer the frame draws into, and the window.
std::vector<GLuint> frameFramebuffers(const Scene& scene)
{
    return {0,
            scene.scenePass.target.fbo,
            scene.volumetricPass.target.fbo,
            scene.blurPass.vertical.fbo,
            scene.blurPass.horizontal.fbo,
            scene.contourPass.target.fbo,
            scene.lightManager->shadowFramebuffer};
}

// At the start of every pass: notes its name and scrambles the state the
// pass finds.
class Scrambler : public PassProfiler {
public:
    // The generator starts from the same seed in every Scrambler, so a frame's scramble does not
    // depend on how many frames ran before it.
    Scrambler(Scramble how, std::vector<GLuint> framebuffers)
        : how_(how), framebuffers_(std::move(framebuffers)), random_(scrambleSeed)
    {
    }

    void beginPass(const char* name, PassClock clock) override
    {
        // Only names begun on the GPU clock are collected, but the scrambling below happens on
        // either clock.
        if (clock == PassClock::gpu)
            passes.insert(name);
        if (how_ == Scramble::byHand)
            scrambleByHand();
        else if (how_ == Scramble::byOtherPasses)
            applyPassState(madeUpPass());
        // After applyPassState, not before it, because applying the made-up pass would overwrite
        // the framebuffer and viewport set here.
        if (how_ != Scramble::none)
            scrambleWhatNoPassReads();
    }
    void endPass(const char*, PassClock) override {}

    std::set<std::string> passes;

private:
    bool coin() { return std::bernoulli_distribution(0.5)(random_); }
    template <typename T, std::size_t n>
    T pick(const T (&values)[n])
    {
        // The distribution includes both ends, hence n - 1.
        return values[std::uniform_int_distribution<std::size_t>(0, n - 1)(random_)];
    }
    GLuint anyFramebuffer()
    {
        // Needs a non-empty list, as size() - 1 would wrap around on an empty one;
        // frameFramebuffers() gives seven entries.
        return framebuffers_[std::uniform_int_distribution<std::size_t>(0, framebuffers_.size() - 1)(random_)];
    }
    GLfloat unit() { return std::uniform_real_distribution<GLfloat>(0.0f, 1.0f)(random_); }

    void scrambleByHand()
    {
        setCapability(GL_RASTERIZER_DISCARD, coin());
        setCapability(GL_DEPTH_TEST, coin());
        glDepthFunc(pick(compareFunctions));
        glDepthMask(coin() ? GL_TRUE : GL_FALSE);
        setCapability(GL_STENCIL_TEST, coin());
        glStencilFunc(pick(compareFunctions), coin() ? 0 : 1, ~0u);
        glStencilOp(GL_KEEP, GL_KEEP, coin() ? GL_INCR : GL_ZERO);
        setCapability(GL_BLEND, coin());
        glBlendFunc(pick(blendFactors), pick(blendFactors));
        setCapability(GL_CULL_FACE, coin());
        glCullFace(pick(culledFaces));
        // Without this the run would still believe in the values it set last, skip them for the
        // coming pass, and that pass would draw with the scrambled ones.
        PassStateRun::forget();
    }

    // Another pass's description: any target, kept as it is (a pass's
    // inputs are data, not state).
    PassState madeUpPass()
    {
        PassState pass;
        // Two coins joined by "or" come out true three times in four, so most made-up passes
        // rasterize and have their other values applied too.
        pass.rasterizes = coin() || coin();
        // The 1 added keeps the width above zero: unit() at 0.5 gives 1 + 80 = 81.
        pass.target = {anyFramebuffer(), 1 + static_cast<int>(unit() * frameWidth), 1, 1};
        if (coin())
            pass.depthTest = pick(compareFunctions);
        pass.depthWrite = coin();
        // True one time in four.
        pass.firstWriteWins = coin() && coin();
        if (coin())
            pass.blending = BlendFunction{pick(blendFactors), pick(blendFactors)};
        pass.culling = coin() ? Culling::backFaces : Culling::none;
        return pass;
    }

    // Values applyPassState always sets, or never uses.
    void scrambleWhatNoPassReads()
    {
        // No forget() follows, so these have to be values applyPassState does not skip inside a
        // run. The framebuffer and viewport are such values: it sets them for each pass that
        // rasterizes.
        glClearColor(unit(), unit(), unit(), unit());
        glClearDepth(unit());
        glBindFramebuffer(GL_FRAMEBUFFER, anyFramebuffer());
        glViewport(0, 0, 1 + static_cast<int>(unit() * frameWidth), 1 + static_cast<int>(unit() * frameHeight));
    }

    Scramble how_;
    std::vector<GLuint> framebuffers_;
    std::mt19937 random_;
};

// What a target holds before a run: neither what any pass writes nor what
// the previous run left, so that a pass that draws nothing or into the
// wrong target shows.
constexpr std::array<GLfloat, 4> poisonColor{0.9f, 0.1f, 0.6f, 0.7f};
constexpr GLfloat poisonDepth = 0.3f;

// Clears the textures directly, so no framebuffer, mask or scissor gets in the way. A depth
// texture of 0 means the target has none.
void poison(const RenderTarget& target)
{
    for (GLuint texture : target.colorTextures)
        glClearTexImage(texture, 0, GL_RGBA, GL_FLOAT, poisonColor.data());
    if (target.depthTexture != 0)
        glClearTexImage(target.depthTexture, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &poisonDepth);
}

// Every target the frame draws but the shadow maps (a frame redraws only
// the maps of the lights that changed), and the window.
void poisonFrameTargets(const Scene& scene, int width, int height)
{
    for (const RenderTarget* target : {&scene.scenePass.target, &scene.volumetricPass.target,
                                       &scene.blurPass.vertical, &scene.blurPass.horizontal,
                                       &scene.contourPass.target})
        poison(*target);
    // The window has no texture to clear, so it takes a buffer clear, which does obey rasterizer
    // discard, scissor and depth mask. All three are opened first, or the poison might not arrive.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_RASTERIZER_DISCARD);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearBufferfv(GL_COLOR, 0, poisonColor.data());
    glClearBufferfv(GL_DEPTH, 0, &poisonDepth);
}

// Compares the length both images share, then adds the difference in length. Images of 10 and 7
// bytes with 2 unlike bytes in the first 7 give 2 + 3 = 5, so images of different size can't count
// as equal.
std::size_t differingBytes(const FrameImage& a, const FrameImage& b)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        count += a.rgb[i] != b.rgb[i] ? 1 : 0;
    return count + (a.rgb.size() > b.rgb.size() ? a.rgb.size() - b.rgb.size() : b.rgb.size() - a.rgb.size());
}

// Pixels unlike the first one: a frame of the show is not one flat colour.
std::size_t pixelsUnlikeTheFirst(const FrameImage& image)
{
    std::size_t count = 0;
    // Starts at the second pixel, three bytes in, and i + 2 keeps the last triple inside the
    // image: 9 bytes give i = 3 and 6.
    for (std::size_t i = 3; i + 2 < image.rgb.size(); i += 3)
        count += !std::equal(image.rgb.begin() + static_cast<std::ptrdiff_t>(i),
                             image.rgb.begin() + static_cast<std::ptrdiff_t>(i + 3), image.rgb.begin());
    return count;
}

// Each moment is rendered four times from the same replay: a reference, a plain repeat, and one
// frame for each kind of scramble. All have to match the reference byte for byte.
TEST(PassStateFrames, EveryPassDrawsTheSameWhateverStateItStartsFrom)
{
    std::string error;
    const auto session = CaptureSession::open({frameWidth, frameHeight, frameSamples, {}, {}}, error);
    ASSERT_TRUE(session) << error;
    const ShowReplay replay(*activeScene);

    // The beam with its dust; the lanterns in the drawing with contours,
    // under the viewer's raised brightness.
    const struct {
        double showTime;
        float brightness;
    } moments[] = {{8.0, 0.0f}, {100.0, 0.4f}};

    std::set<std::string> passesRun;
    for (const auto& moment : moments) {
        const auto frameFrom = [&](Scramble how) {
            // The replay comes first, before the poison and the scrambler, so it is neither
            // scrambled nor noted, and only the frame under test has to draw over the poison.
            const double lastStep = replay.replayTo(*activeScene, *session->demo().camera, moment.showTime);
            poisonFrameTargets(*activeScene, frameWidth, frameHeight);
            Scrambler scrambler(how, frameFramebuffers(*activeScene));
            brightness = moment.brightness;
            // Points at a local, so it has to be cleared before the lambda returns.
            passProfiler = &scrambler;
            // The frame that ends the jump: the shadow maps the replay left
            // to it, then every pass of the moment.
            session->runFrame(lastStep);
            passProfiler = nullptr;
            // Put back so that the next replay starts without this moment's brightness.
            brightness = 0.0f;
            passesRun.insert(scrambler.passes.begin(), scrambler.passes.end());
            return session->readFrame();
        };
        const FrameImage clean = frameFrom(Scramble::none);
        // At 160 by 90 this asks for more than 14400 / 10 = 1440 pixels unlike the first. Without
        // it, frames that all came out flat would match each other and the test would pass on
        // nothing.
        ASSERT_GT(pixelsUnlikeTheFirst(clean), clean.rgb.size() / 3 / 10) << "at " << moment.showTime << " s";
        // The control: if two plain replays differed, a difference under scrambling would say
        // nothing about state.
        EXPECT_EQ(differingBytes(frameFrom(Scramble::none), clean), 0u)
            << "at " << moment.showTime << " s: a replayed frame repeats itself";
        EXPECT_EQ(differingBytes(frameFrom(Scramble::byHand), clean), 0u)
            << "at " << moment.showTime << " s, state scrambled by hand before every pass";
        EXPECT_EQ(differingBytes(frameFrom(Scramble::byOtherPasses), clean), 0u)
            << "at " << moment.showTime << " s, made-up passes before every pass";
    }

    const std::set<std::string> everyPass = {passNames::shadow,    passNames::dust,       passNames::prepass,
                                             passNames::scene,     passNames::particles,  passNames::volumetric,
                                             passNames::blur,      passNames::contour,    passNames::combine,
                                             passNames::brightness};
    // Equality works both ways: a pass that did not run fails, and so does a new GPU pass that has
    // not been added to the list.
    EXPECT_EQ(passesRun, everyPass) << "the moments cover every pass of the frame";
}

} // namespace
