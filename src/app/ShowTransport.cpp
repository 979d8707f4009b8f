/*
 * Keeps the show time and hands each frame its step through advance(). A seek replays the scene
 * and camera, moves the music if there is any, and leaves the remaining step in jumpStep_ for the
 * next advance().
 */
#include "app/ShowTransport.h"

#include <algorithm>
#include <cstdio>

#include "app/SoundEngine.h"
#include "camera/Camera.h"
#include "render/Scene.h"
#include "render/ShowScript.h"

ShowTransport::ShowTransport(Scene& scene, Camera& camera, SoundEngine* sound)
    : scene_(scene), camera_(camera), sound_(sound), replay_(scene),
      showLength_(::showLength())
{
}

float ShowTransport::advance(float frameTime)
{
    // Tested before the pause, so a jump made while paused still shows its frame. showTime_
    // already holds the target, so adding the step here would count it twice.
    if (jumpStep_ > 0.0) {
        const double step = jumpStep_;
        jumpStep_ = 0.0;
        return static_cast<float>(step);
    }
    if (paused_)
        return 0.0f;
    showTime_ += frameTime;
    return frameTime;
}

void ShowTransport::togglePause()
{
    paused_ = !paused_;
    if (sound_ != nullptr) {
        if (paused_)
            sound_->pause();
        else
            sound_->resume();
    }
    std::printf("%s at show time %.3f\n", paused_ ? "Paused" : "Playing", showTime_);
    std::fflush(stdout);
}

void ShowTransport::seek(double showTime)
{
    showTime_ = std::clamp(showTime, 0.0, showLength_);
    jumpStep_ = replay_.replayTo(scene_, camera_, showTime_);
    if (sound_ != nullptr)
        sound_->playFrom(showTime_);
    printShowTime();
}

void ShowTransport::printShowTime() const
{
    std::printf("Show time: %.3f\n", showTime_);
    std::fflush(stdout);
}
