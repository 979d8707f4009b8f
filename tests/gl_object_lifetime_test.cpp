// Every GL object the demo creates has an owner that deletes it: the whole
// scene (dojo, lights, dust, targets, programs, quads) leaves no name alive
// once destroyed, and a seek, an F5 and another load of the model leave the
// driver holding as many objects of each kind as before. Names are found by asking
// the driver (glIs*) over a generous range.

#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/Globals.h"
#include "camera/Camera.h"
#include "content/Model.h"
#include "render/Scene.h"
#include "render/SceneAssembly.h"
#include "render/ShowReplay.h"
#include "shaders/ShaderReload.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

// Far above what the show creates (a few hundred names of each kind at most).
constexpr GLuint highestNameProbed = 4096;
constexpr float frameTime = 1.0f / 30.0f;
constexpr int framesBeforeMeasuring = 3;
// A moment with the skylight's dust lit, and one before it.
constexpr double laterShowTime = 60.0;
constexpr double earlierShowTime = 8.0;

struct ObjectKind {
    const char* name;
    std::function<bool(GLuint)> isAlive;
};

const ObjectKind objectKinds[] = {
    {"texture", [](GLuint n) { return glIsTexture(n) == GL_TRUE; }},
    {"buffer", [](GLuint n) { return glIsBuffer(n) == GL_TRUE; }},
    {"vertex array", [](GLuint n) { return glIsVertexArray(n) == GL_TRUE; }},
    {"framebuffer", [](GLuint n) { return glIsFramebuffer(n) == GL_TRUE; }},
    {"renderbuffer", [](GLuint n) { return glIsRenderbuffer(n) == GL_TRUE; }},
    // A program deleted while in use stays until it is replaced: flagged,
    // it is the driver's, not the demo's.
    {"program",
     [](GLuint n) {
         if (glIsProgram(n) != GL_TRUE)
             return false;
         GLint flagged = GL_FALSE;
         glGetProgramiv(n, GL_DELETE_STATUS, &flagged);
         return flagged != GL_TRUE;
     }},
    {"transform feedback", [](GLuint n) { return glIsTransformFeedback(n) == GL_TRUE; }},
    {"query", [](GLuint n) { return glIsQuery(n) == GL_TRUE; }},
};
constexpr std::size_t kindCount = sizeof(objectKinds) / sizeof(objectKinds[0]);

// The names the driver holds, per kind.
using LiveNames = std::array<std::vector<GLuint>, kindCount>;

LiveNames liveNames()
{
    glFinish();
    LiveNames live;
    for (std::size_t kind = 0; kind < kindCount; ++kind)
        for (GLuint name = 1; name <= highestNameProbed; ++name)
            if (objectKinds[kind].isAlive(name))
                live[kind].push_back(name);
    return live;
}

// F5 replaces programs by new ones: what must hold is how many there are.
std::array<std::size_t, kindCount> countsOf(const LiveNames& live)
{
    std::array<std::size_t, kindCount> counts{};
    for (std::size_t kind = 0; kind < kindCount; ++kind)
        counts[kind] = live[kind].size();
    return counts;
}

std::size_t totalOf(const LiveNames& live)
{
    std::size_t total = 0;
    for (const auto& names : live)
        total += names.size();
    return total;
}

// Per kind, the names in `after` that `before` did not hold, and the reverse.
std::string differences(const LiveNames& before, const LiveNames& after)
{
    std::ostringstream text;
    for (std::size_t kind = 0; kind < kindCount; ++kind) {
        if (before[kind] == after[kind])
            continue;
        text << objectKinds[kind].name << "s: " << before[kind].size() << " before, " << after[kind].size()
             << " after\n";
    }
    return text.str();
}

class GlObjectLifetime : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        screenWidth = 64;
        screenHeight = 48;
        msaaSamples = 4;
        camera = std::make_unique<Camera>(85.0f, 4.0f / 3.0f, 0.1f, 120.0f);
        camera->update(0.0f);
    }
    void TearDown() override
    {
        scene.reset();
        camera.reset();
    }

    // The demo's scene as the viewer and the capture tool build it, with a
    // few frames run so every pass has drawn.
    void buildTheShow()
    {
        StdoutCapture quiet;
        scene = buildScene(camera.get(), windowFormat());
        for (int i = 0; i < framesBeforeMeasuring; ++i)
            scene->renderFrame(frameTime);
    }

    std::unique_ptr<Camera> camera;
    std::unique_ptr<Scene> scene;
};

TEST_F(GlObjectLifetime, TheWholeSceneLeavesNoObjectOnceDestroyed)
{
    const LiveNames before = liveNames();
    buildTheShow();
    {
        const ShowReplay replay(*scene);
        replay.replayTo(*scene, *camera, laterShowTime);
        scene->renderFrame(frameTime);
        {
            StdoutCapture quiet;
            reloadShaders(scene->programs());
        }
        scene->renderFrame(frameTime);
        const LiveNames during = liveNames();
        ASSERT_GT(totalOf(during), totalOf(before) + 100) << "the probe sees the show's objects";
    }
    scene.reset();
    const LiveNames after = liveNames();
    EXPECT_EQ(after, before) << differences(before, after);
}

TEST_F(GlObjectLifetime, ASeekAnF5AndAnotherModelLeaveAsManyObjects)
{
    buildTheShow();
    const ShowReplay replay(*scene);
    struct Operation {
        const char* name;
        std::function<void()> run;
    };
    const Operation operations[] = {
        {"a seek forward and back",
         [&] {
             replay.replayTo(*scene, *camera, laterShowTime);
             scene->renderFrame(frameTime);
             replay.replayTo(*scene, *camera, earlierShowTime);
         }},
        {"F5", [&] { reloadShaders(scene->programs()); }},
        {"another load of the dojo", [] { Model another(dojoModelPath); }},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.name);
        scene->renderFrame(frameTime);
        const LiveNames before = liveNames();
        {
            StdoutCapture quiet;
            operation.run();
        }
        scene->renderFrame(frameTime);
        const LiveNames after = liveNames();
        EXPECT_EQ(countsOf(after), countsOf(before)) << differences(before, after);
    }
}

} // namespace
