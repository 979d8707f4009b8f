// A jump in the show (--start, Left/Right, Home) replays the show from its
// start; the frame after it must be the very frame the capture tool writes
// at that moment, dust, lights, blends and camera included. The capture
// tool itself plays up to its frames without drawing them; what it writes
// must not depend on that.

#include <string>

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "camera/Camera.h"
#include "camera/ShowSteps.h"
#include "capture/CaptureSession.h"
#include "capture/FrameSchedule.h"
#include "render/Scene.h"
#include "render/ShowReplay.h"
#include "render/ShowScript.h"

namespace {

// Small frames keep the test cheap; one sample keeps the readback exact.
constexpr int frameWidth = 192;
constexpr int frameHeight = 108;
// The skylight is lit, its dust drifts in the beam and a light moves: its
// shadow map is drawn late, from the light as the last step left it.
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

ShowState stateAfterFrame(CaptureSession& session)
{
    const SpotLight& spot = activeScene->lightManager->spotLights.at(0);
    return {session.readFrame(),         session.demo().camera->position, activeScene->timeline.size(),
            activeScene->hatchingBlend, activeScene->contourBlend,       spot.parameters.energy,
            spot.isActive};
}

// Plays a schedule as the capture tool does: frames it writes are drawn,
// the others only played.
void play(CaptureSession& session, const std::vector<ScheduledFrame>& schedule, bool drawEveryFrame)
{
    for (const ScheduledFrame& frame : schedule) {
        if (frame.written() || drawEveryFrame)
            session.runFrame(frame.step);
        else
            session.advanceWithoutDrawing(frame.step);
    }
}

std::size_t differingBytes(const FrameImage& a, const FrameImage& b)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        count += a.rgb[i] != b.rgb[i] ? 1 : 0;
    return count;
}

std::unique_ptr<CaptureSession> openSession(int width = frameWidth, int height = frameHeight)
{
    std::string error;
    auto session = CaptureSession::open({width, height, 1, {}, {}}, error);
    EXPECT_TRUE(session) << error;
    return session;
}

TEST(ShowReplay, AJumpGivesTheFrameTheCaptureWritesAtThatMoment)
{
    const auto session = openSession();
    ASSERT_TRUE(session);
    const ShowReplay replay(*activeScene);

    // As ombral-capture --at plays it.
    play(*session, stillSchedule({jumpTarget}, showFrameStep), false);
    const ShowState captured = stateAfterFrame(*session);
    ASSERT_TRUE(captured.spotActive) << "the moment should show the lit skylight and its dust";

    play(*session, stillSchedule({playedPast}, showFrameStep), false);
    const ShowState later = stateAfterFrame(*session);
    ASSERT_GT(differingBytes(captured.frame, later.frame), 0u) << "the show should move between the two moments";

    const double lastStep = replay.replayTo(*activeScene, *session->demo().camera, jumpTarget);
    EXPECT_DOUBLE_EQ(lastStep, showFrameStep);
    session->runFrame(lastStep);
    const ShowState replayed = stateAfterFrame(*session);
    EXPECT_EQ(replayed.cameraPosition, captured.cameraPosition);
    EXPECT_EQ(replayed.eventsLeft, captured.eventsLeft);
    EXPECT_EQ(replayed.hatchingBlend, captured.hatchingBlend);
    EXPECT_EQ(replayed.contourBlend, captured.contourBlend);
    EXPECT_EQ(replayed.spotEnergy, captured.spotEnergy);
    EXPECT_EQ(differingBytes(replayed.frame, captured.frame), 0u);

    // Between two frames of the standard rate: the last step is the part.
    EXPECT_NEAR(replay.replayTo(*activeScene, *session->demo().camera, 1.0 + showFrameStep / 4.0),
                showFrameStep / 4.0, 1e-9);

    // Back to the start: the state of a show that has not begun.
    EXPECT_EQ(replay.replayTo(*activeScene, *session->demo().camera, 0.0), 0.0);
    EXPECT_EQ(activeScene->timeline.size(), static_cast<std::size_t>(showScriptEventCount));
    EXPECT_FALSE(activeScene->lightManager->spotLights.at(0).isActive);
}

TEST(ShowReplay, FramesPlayedWithoutDrawingLeaveTheWrittenFramesAsDrawingEveryOneWould)
{
    // In the skylight's sweep (a moving light, its dust), then after the
    // beam has given way to the lanterns: two stills, the second after a
    // stretch the first one's frames did not reach.
    const std::vector<ScheduledFrame> schedule = stillSchedule({9.5, 15.0}, showFrameStep);
    std::vector<FrameImage> frames[2];
    for (const bool drawEveryFrame : {true, false}) {
        // Every frame drawn: a smaller frame keeps that cheap.
        const auto session = openSession(frameWidth / 2, frameHeight / 2);
        ASSERT_TRUE(session);
        for (const ScheduledFrame& frame : schedule) {
            play(*session, {frame}, drawEveryFrame);
            if (frame.written())
                frames[drawEveryFrame ? 0 : 1].push_back(session->readFrame());
        }
    }
    ASSERT_EQ(frames[0].size(), 2u);
    ASSERT_EQ(frames[1].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(differingBytes(frames[0][i], frames[1][i]), 0u) << "still " << i;
}

} // namespace
