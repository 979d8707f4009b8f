#pragma once
// The show loaded once into a hidden capture window and played forward for
// checks on real frames: fast without drawing up to shortly before a moment,
// then its last frames drawn at the demo's pace. The demo keeps
// process-wide state, so a test program holds one player and its tests ask
// for moments in playing order.

#include <memory>
#include <string>

#include "capture/CaptureSession.h"

class ShowPlayer {
public:
    // Null with the reason in `error` when the window or the scene fails.
    static std::unique_ptr<ShowPlayer> open(int width, int height, int drawnFrames, std::string& error);

    // Plays the show to `showTime` and returns its frame.
    FrameImage frameAt(double showTime);
    // One more drawn frame at the demo's pace.
    FrameImage nextFrame();
    // The same moment composed again after a change of state, without
    // advancing the show.
    FrameImage recomposed();

    CaptureSession& session() { return *session_; }
    double playedTime() const { return playedTime_; }

private:
    ShowPlayer(std::unique_ptr<CaptureSession> session, int drawnFrames)
        : session_(std::move(session)), drawnFrames_(drawnFrames) {}

    std::unique_ptr<CaptureSession> session_;
    int drawnFrames_;
    double playedTime_ = 0.0;
};
