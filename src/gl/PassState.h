#pragma once
// A pass's fixed-function state in one description: where it draws, what
// happens to the target's contents at its start, depth test and writes,
// which write of a sample wins, blending, face culling, and whether it
// rasterizes at all. Each pass of the
// frame applies its own at its start, so what a pass draws never depends on
// the pass that ran before it.

#include <array>
#include <optional>

#include "gl/Gl.h"

// The framebuffer a pass draws into (0: the window) and the size of its
// viewport. colorBuffers: its draw buffers 0 ... n - 1, the ones a clear or
// a discard of the colour reaches (one for the window).
struct PassTarget {
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
    int colorBuffers = 1;
};

// What the pass does with the colour or the depth its target holds.
enum class TargetStart {
    keep,     // draws over it
    clear,    // starts from the clear value
    discard,  // overwrites every pixel: the old content is never loaded
};

struct BlendFunction {
    GLenum source = GL_ONE;
    GLenum destination = GL_ZERO;
    bool operator==(const BlendFunction& other) const
    {
        return source == other.source && destination == other.destination;
    }
};
// The output over what lies behind it, by the output's alpha.
constexpr BlendFunction alphaOver{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

enum class Culling { none, backFaces };

struct PassState {
    // False for a pass that only captures vertices (transform feedback):
    // nothing reaches a target, so nothing below is applied.
    bool rasterizes = true;
    PassTarget target;
    TargetStart color = TargetStart::keep;
    std::array<GLfloat, 4> clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    TargetStart depth = TargetStart::keep;
    GLfloat clearDepth = 1.0f;
    // The target's stencil, if it has one; a clear sets it to 0.
    TargetStart stencil = TargetStart::keep;
    // The depth compare function; none: no depth test.
    std::optional<GLenum> depthTest;
    bool depthWrite = false;
    // Only the first fragment that passes the depth test writes a sample;
    // later ones at the same depth leave it (the stencil, cleared to 0
    // before, marks the samples written). With an equal depth test this
    // keeps the surface a nearest-wins test would have kept where two are
    // exactly as near.
    bool firstWriteWins = false;
    // None: the output is written as it is.
    std::optional<BlendFunction> blending;
    Culling culling = Culling::none;
};

// Puts the pass's state in force at its start: binds the target with its
// viewport, clears or discards its contents, sets depth, blending and
// culling. Clears use their own values (no clear colour is left in the
// context) and are made whatever depth mask the previous pass left. The
// scissor test is the run's (below); the colour mask and the stencil write
// mask are not part of it: no pass changes them.
void applyPassState(const PassState& state);

// Where a run's passes draw: their whole targets, or only each target's
// first pixel (a run that makes the driver build its programs' code at
// their first draws, at the cost of a pixel the next frame draws over).
enum class PassArea { wholeTarget, firstPixel };

// Within its lifetime (a frame's passes, in which nothing but
// applyPassState changes the state it sets) a value an earlier apply of the
// run put in force is not set again, so a pass pays only for what differs
// from the pass before it. Outside a run every apply sets every value.
class PassStateRun {
public:
    explicit PassStateRun(PassArea area = PassArea::wholeTarget);
    ~PassStateRun();
    PassStateRun(const PassStateRun&) = delete;
    PassStateRun& operator=(const PassStateRun&) = delete;

    // For code that changes the state between two passes of a run behind
    // applyPassState's back: the next apply sets every value again.
    static void forget();

private:
    bool outerFirstPixelOnly_ = false;
};
