#include "support/ShowPlayer.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "capture/FrameSchedule.h"
#include "render/Scene.h"

namespace {
// Coarse steps up to the moment, then the demo's own frame step.
constexpr double fastForwardStep = 0.25;
constexpr double drawnStep = 1.0 / 30.0;
// How far a moment may lie from where the show stands after playing to it.
constexpr double reachTolerance = 0.2;
}

std::unique_ptr<ShowPlayer> ShowPlayer::open(int width, int height, int drawnFrames, std::string& error)
{
    auto session = CaptureSession::open({width, height, 4}, error);
    if (!session)
        return nullptr;
    return std::unique_ptr<ShowPlayer>(new ShowPlayer(std::move(session), drawnFrames));
}

FrameImage ShowPlayer::frameAt(double showTime)
{
    const double drawnFrom = showTime - drawnFrames_ * drawnStep;
    if (drawnFrom > playedTime_) {
        for (const ScheduledFrame& frame : stillSchedule({drawnFrom - playedTime_}, fastForwardStep))
            session_->advanceWithoutDrawing(frame.step);
        playedTime_ = drawnFrom;
    }
    for (int i = 0; i < drawnFrames_; ++i)
        session_->runFrame(drawnStep);
    playedTime_ += drawnFrames_ * drawnStep;
    EXPECT_NEAR(playedTime_, showTime, reachTolerance) << "an earlier test played past this moment";
    return session_->readFrame();
}

FrameImage ShowPlayer::nextFrame()
{
    session_->runFrame(drawnStep);
    playedTime_ += drawnStep;
    return session_->readFrame();
}

FrameImage ShowPlayer::recomposed()
{
    // No animation: only the update's last step, which binds the shadow
    // maps that the post passes' textures displaced.
    activeScene->renderFrame(0.0f);
    return session_->readFrame();
}
