#pragma once
// A fixture over one shared ShowPlayer at the given frame size: the tests of
// a program play the same show forward, in their order (under ctest each
// test runs in a process of its own and plays from the start). Skips when
// the baked scene is missing.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "camera/Camera.h"
#include "render/Scene.h"
#include "render/SceneAssembly.h"
#include "support/ShowPlayer.h"

template <int Width, int Height, int DrawnFrames>
class ShowPlayerTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() { player.reset(); }

    void SetUp() override
    {
        if (!std::filesystem::exists(dojoModelPath))
            GTEST_SKIP() << "no baked scene at " << dojoModelPath << " (build with OMBRAL_BAKE_DATA=ON)";
        if (!player) {
            std::string error;
            player = ShowPlayer::open(Width, Height, DrawnFrames, error);
            ASSERT_NE(player, nullptr) << error;
        }
        ASSERT_FALSE(activeScene->objects.empty());
    }

    Scene& scene() { return *activeScene; }
    CaptureSession& session() { return player->session(); }
    Camera& camera() { return *session().demo().camera; }
    FrameImage frameAt(double showTime) { return player->frameAt(showTime); }
    FrameImage nextFrame() { return player->nextFrame(); }
    FrameImage recomposed() { return player->recomposed(); }

    static inline std::unique_ptr<ShowPlayer> player;
};
