// F5 reaches every program a frame draws with through the programs' owners:
// after a reload of what the scene lists, no program a frame used before is
// left, and the next frame draws with the rebuilt ones.

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/Globals.h"
#include "camera/Camera.h"
#include "render/Scene.h"
#include "render/SceneAssembly.h"
#include "shaders/Shader.h"
#include "shaders/ShaderReload.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

// Every program made current through a Shader while recording.
std::set<GLuint> usedPrograms;

void recordAndUse(GLuint program)
{
    usedPrograms.insert(program);
    glUseProgram(program);
}

bool deletedByTheApplication(GLuint program)
{
    if (!glIsProgram(program))
        return true;
    GLint flagged = GL_FALSE;
    glGetProgramiv(program, GL_DELETE_STATUS, &flagged);
    return flagged == GL_TRUE;
}

class SceneReload : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        screenWidth = 64;
        screenHeight = 48;
        msaaSamples = 4;
        camera = std::make_unique<Camera>(85.0f, 4.0f / 3.0f, 0.1f, 120.0f);
        camera->update(1.0f / 30.0f);
        StdoutCapture quiet;
        scene = std::make_unique<Scene>(camera.get(), windowFormat());
        addShowLights(*scene->lightManager);
        // Every pass on: a lit spot light (light shafts, blurs), every point
        // light, the drawing and the contours.
        for (auto& spot : scene->lightManager->spotLights)
            spot.isActive = true;
        for (auto& point : scene->lightManager->pointLights)
            point.isActive = true;
        scene->hatchingBlend = 1.0f;
        scene->contourBlend = 1.0f;
    }
    void TearDown() override
    {
        setUseProgramFunction(nullptr);
        scene.reset();
    }

    std::set<GLuint> programsOfTwoFrames()
    {
        usedPrograms.clear();
        currentProgram = 0;
        setUseProgramFunction(recordAndUse);
        scene->renderFrame(1.0f / 30.0f);
        scene->renderFrame(1.0f / 30.0f);
        setUseProgramFunction(nullptr);
        usedPrograms.erase(0u);
        return usedPrograms;
    }

    std::unique_ptr<Camera> camera;
    std::unique_ptr<Scene> scene;
};

} // namespace

TEST_F(SceneReload, EveryProgramAFrameUsesIsRebuiltThroughTheScene)
{
    const std::set<GLuint> before = programsOfTwoFrames();
    ASSERT_GE(before.size(), 8u) << "scene, shadows, dust update and render, shafts, blur, contours, combine";
    StdoutCapture output;
    const ShaderReloadResult result = reloadShaders(scene->programs());
    EXPECT_EQ(result.kept, 0) << output.text();
    for (GLuint program : before)
        EXPECT_TRUE(deletedByTheApplication(program)) << "program " << program << " was not rebuilt";

    const std::set<GLuint> after = programsOfTwoFrames();
    EXPECT_EQ(after.size(), before.size());
    for (GLuint program : after)
        EXPECT_EQ(before.count(program), 0u) << "program " << program << " is an old one";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
