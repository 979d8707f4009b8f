#include "gl/PassState.h"

namespace {

// The fewest draw buffers a 4.4 driver offers (GL_MAX_DRAW_BUFFERS).
constexpr int maxColorBuffers = 8;

int runDepth = 0;
// The innermost run's: whether its passes draw only their first pixel.
bool firstPixelOnly = false;

// What a stencil clear writes: no sample written yet.
constexpr GLint clearStencil = 0;

// A value of the context's state as the run's last apply set it; unknown
// before the run's first apply sets it.
template <typename T>
class Known {
public:
    // Whether `wanted` has to be set; from now on it is the known value.
    bool differs(const T& wanted)
    {
        const bool inForce = runDepth > 0 && value_ && *value_ == wanted;
        value_ = wanted;
        return !inForce;
    }
    void forget() { value_.reset(); }

private:
    std::optional<T> value_;
};

struct AppliedState {
    Known<bool> rasterizerDiscard;
    Known<bool> depthTest;
    Known<GLenum> depthFunction;
    Known<bool> depthWrite;
    Known<bool> firstWriteWins;
    Known<bool> blending;
    Known<BlendFunction> blendFunction;
    Known<bool> culling;
    Known<GLenum> culledFace;
    Known<bool> scissor;

    void forget()
    {
        scissor.forget();
        rasterizerDiscard.forget();
        depthTest.forget();
        depthFunction.forget();
        depthWrite.forget();
        firstWriteWins.forget();
        blending.forget();
        blendFunction.forget();
        culling.forget();
        culledFace.forget();
    }
};

AppliedState applied;

void setEnabled(GLenum capability, Known<bool>& known, bool enabled)
{
    if (!known.differs(enabled))
        return;
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

void setDepthWrite(bool enabled)
{
    if (applied.depthWrite.differs(enabled))
        glDepthMask(enabled ? GL_TRUE : GL_FALSE);
}

void bindTarget(const PassTarget& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
}

// Before the clears, which the scissor limits too.
void setArea()
{
    if (!applied.scissor.differs(firstPixelOnly))
        return;
    if (firstPixelOnly) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void clearContents(const PassState& state)
{
    if (state.color == TargetStart::clear)
        for (int buffer = 0; buffer < state.target.colorBuffers; ++buffer)
            glClearBufferfv(GL_COLOR, buffer, state.clearColor.data());
    if (state.depth == TargetStart::clear) {
        // A depth clear writes only where the depth mask lets it.
        setDepthWrite(true);
        if (state.stencil == TargetStart::clear)
            glClearBufferfi(GL_DEPTH_STENCIL, 0, state.clearDepth, clearStencil);
        else
            glClearBufferfv(GL_DEPTH, 0, &state.clearDepth);
    } else if (state.stencil == TargetStart::clear) {
        glClearBufferiv(GL_STENCIL, 0, &clearStencil);
    }
}

// The window's buffers go by names of their own, a framebuffer object's by
// attachment.
void discardContents(const PassState& state)
{
    const bool window = state.target.framebuffer == 0;
    GLenum attachments[maxColorBuffers + 2] = {};  // the colours, depth and stencil
    GLsizei count = 0;
    if (state.color == TargetStart::discard) {
        if (window)
            attachments[count++] = GL_COLOR;
        else
            for (int buffer = 0; buffer < state.target.colorBuffers && buffer < maxColorBuffers; ++buffer)
                attachments[count++] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(buffer);
    }
    if (state.depth == TargetStart::discard)
        attachments[count++] = window ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    if (state.stencil == TargetStart::discard)
        attachments[count++] = window ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    if (count > 0)
        glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

void setDepthTest(const std::optional<GLenum>& compare)
{
    setEnabled(GL_DEPTH_TEST, applied.depthTest, compare.has_value());
    // Without the test the function is never used: it is left as it is.
    if (compare && applied.depthFunction.differs(*compare))
        glDepthFunc(*compare);
}

// The stencil passes a sample still at its cleared 0 and counts the write
// of a fragment that passed the depth test, so the next one fails.
void setFirstWriteWins(bool enabled)
{
    if (!applied.firstWriteWins.differs(enabled))
        return;
    if (!enabled) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, clearStencil, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
}

void setBlending(const std::optional<BlendFunction>& function)
{
    setEnabled(GL_BLEND, applied.blending, function.has_value());
    if (function && applied.blendFunction.differs(*function))
        glBlendFunc(function->source, function->destination);
}

void setCulling(Culling culling)
{
    setEnabled(GL_CULL_FACE, applied.culling, culling != Culling::none);
    if (culling == Culling::backFaces && applied.culledFace.differs(GL_BACK))
        glCullFace(GL_BACK);
}

} // namespace

void applyPassState(const PassState& state)
{
    // First: while the rasterizer discards, clears are dropped too.
    setEnabled(GL_RASTERIZER_DISCARD, applied.rasterizerDiscard, !state.rasterizes);
    if (!state.rasterizes)
        return;
    bindTarget(state.target);
    setArea();
    clearContents(state);
    discardContents(state);
    setDepthTest(state.depthTest);
    setDepthWrite(state.depthWrite);
    setFirstWriteWins(state.firstWriteWins);
    setBlending(state.blending);
    setCulling(state.culling);
}

PassStateRun::PassStateRun(PassArea area) : outerFirstPixelOnly_(firstPixelOnly)
{
    ++runDepth;
    applied.forget();
    firstPixelOnly = area == PassArea::firstPixel;
}

PassStateRun::~PassStateRun()
{
    // What follows the run draws as the run around it does, or whole.
    if (firstPixelOnly && !outerFirstPixelOnly_)
        glDisable(GL_SCISSOR_TEST);
    firstPixelOnly = outerFirstPixelOnly_;
    --runDepth;
    applied.forget();
}

void PassStateRun::forget()
{
    applied.forget();
}
