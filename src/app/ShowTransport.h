#pragma once
// The viewer's hold on the show's clock: play, pause, jump back and forth,
// restart. While paused the show's step is zero (camera path, script,
// lights, dust and music hold) but the frame still runs, so free flight
// goes on. A jump replays the show from its start to one step before the
// new moment and moves the music there; the next frame takes that step,
// paused or not, and shows the frame a capture at that moment writes.

#include "app/Playback.h"
#include "render/ShowReplay.h"

class Camera;
class Scene;
class SoundEngine;

class ShowTransport : public Playback {
public:
    // Keeps the scene's state as the show's start; the scene is loaded and
    // no frame has run yet. The sound engine may be null (no audio device).
    ShowTransport(Scene& scene, Camera& camera, SoundEngine* sound);

    double showTime() const override { return showTime_; }
    Scene& scene() override { return scene_; }
    bool paused() const override { return paused_; }
    double showLength() const { return showLength_; }

    // The show's step for a frame that took frameTime seconds; counts it.
    float advance(float frameTime) override;

    // Each prints a line with the show time it leaves the show at.
    void togglePause() override;
    // Jumps to showTime, held within the show (0 to its length).
    void seek(double showTime) override;
    void restart() override { seek(0.0); }

    void printShowTime() const override;

private:
    Scene& scene_;
    Camera& camera_;
    SoundEngine* sound_;
    ShowReplay replay_;
    double showLength_;
    double showTime_ = 0.0;
    bool paused_ = false;
    // The step that ends a jump, for the next frame; 0 once taken.
    double jumpStep_ = 0.0;
};
