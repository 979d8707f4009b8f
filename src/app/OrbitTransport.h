#pragma once
// The viewer's keys on an own model: P pauses the orbit, Left and Right move
// along it by the seek step, Home returns to the fitted view (leaving free
// flight). The orbit's time lives in the camera.

#include "app/Playback.h"

class Camera;

class OrbitTransport : public Playback {
public:
    OrbitTransport(Scene& scene, Camera& camera) : scene_(scene), camera_(camera) {}

    double showTime() const override;
    bool paused() const override { return paused_; }
    Scene& scene() override { return scene_; }

    float advance(float frameTime) override { return paused_ ? 0.0f : frameTime; }
    void togglePause() override;
    // Moves along the orbit, not before its start.
    void seek(double time) override;
    void restart() override;
    void printShowTime() const override;

private:
    Scene& scene_;
    Camera& camera_;
    bool paused_ = false;
};
