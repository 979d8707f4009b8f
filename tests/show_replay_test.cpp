// A jump in the show (--start, Left/Right, Home) replays the show from its
// start; it must give the very frame the capture tool renders after playing
// up to that moment, dust, lights, blends and camera included.

#include <string>

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "camera/Camera.h"
#include "capture/CaptureSession.h"
#include "capture/FrameSchedule.h"
#include "render/Scene.h"
#include "render/ShowReplay.h"
#include "render/ShowScript.h"

namespace {

// Small frames keep the test cheap; one sample keeps the readback exact.
constexpr int frameWidth = 192;
constexpr int frameHeight = 108;
// The skylight is lit and its dust drifts in the beam.
constexpr double jumpTarget = 9.5;
// How far the show plays past the target before jumping back.
constexpr double playedPast = 2.0;

struct ShowState {
    FrameImage frame;
    glm::vec3 cameraPosition;
    std::size_t eventsLeft;
    float hatchingBlend;
    float contourBlend;
    glm::vec3 spotEnergy;
    bool spotActive;
};

ShowState renderState(CaptureSession& session)
{
    // A frame that advances nothing: it shows the state as it is.
    session.runFrame(0.0);
    const SpotLight& spot = activeScene->lightManager->spotLights.at(0);
    return {session.readFrame(),         session.demo().camera->position, activeScene->timeline.size(),
            activeScene->hatchingBlend, activeScene->contourBlend,       spot.parameters.energy,
            spot.isActive};
}

std::size_t differingBytes(const FrameImage& a, const FrameImage& b)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        count += a.rgb[i] != b.rgb[i] ? 1 : 0;
    return count;
}

TEST(ShowReplay, AJumpGivesTheCapturedFrameOfPlayingUpToThatMoment)
{
    std::string error;
    const auto session = CaptureSession::open({frameWidth, frameHeight, 1, {}, {}}, error);
    ASSERT_TRUE(session) << error;
    const ShowReplay replay(*activeScene);

    // Played as ombral-capture --at plays it with the animation step.
    for (const ScheduledFrame& frame : stillSchedule({jumpTarget}, animationInterval))
        session->advanceWithoutDrawing(frame.step);
    const ShowState played = renderState(*session);
    ASSERT_TRUE(played.spotActive) << "the moment should show the lit skylight and its dust";

    for (const ScheduledFrame& frame : stillSchedule({playedPast}, animationInterval))
        session->advanceWithoutDrawing(frame.step);
    const ShowState later = renderState(*session);
    ASSERT_GT(differingBytes(played.frame, later.frame), 0u) << "the show should move between the two moments";

    replay.replayTo(*activeScene, *session->demo().camera, jumpTarget);
    const ShowState replayed = renderState(*session);
    EXPECT_EQ(replayed.cameraPosition, played.cameraPosition);
    EXPECT_EQ(replayed.eventsLeft, played.eventsLeft);
    EXPECT_EQ(replayed.hatchingBlend, played.hatchingBlend);
    EXPECT_EQ(replayed.contourBlend, played.contourBlend);
    EXPECT_EQ(replayed.spotEnergy, played.spotEnergy);
    EXPECT_EQ(differingBytes(replayed.frame, played.frame), 0u);

    // Back to the start: the state of a show that has not begun.
    replay.replayTo(*activeScene, *session->demo().camera, 0.0);
    EXPECT_EQ(activeScene->timeline.size(), static_cast<std::size_t>(showScriptEventCount));
    EXPECT_FALSE(activeScene->lightManager->spotLights.at(0).isActive);
}

} // namespace
