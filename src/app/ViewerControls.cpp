/*
 * Splits a key press into what can happen at once and what must wait for the frame loop.
 * handleKeyPress toggles directly or leaves a pending flag or jump in the members, and
 * applyPending, called between frames, runs and clears them in a fixed order: shaders, lines,
 * restart, seek.
 */
#include "app/ViewerControls.h"

#include "gl/Gl.h"
#include "app/LookPanel.h"
#include "app/Playback.h"
#include "app/StatsOverlay.h"
#include "app/ViewLinesExport.h"
#include "render/OwnModelLook.h"
#include "render/Scene.h"
#include "shaders/ShaderReload.h"

ViewerControls* activeViewerControls = nullptr;

bool ViewerControls::handleKeyPress(int key)
{
    switch (key) {
    case GLFW_KEY_P:
        transport_.togglePause();
        return true;
    case GLFW_KEY_LEFT:
        // Presses add up until the frame loop takes them: two Lefts make one seek of -10 s, while
        // a Left and a Right cancel to 0 and no seek runs.
        pendingJump_ -= seekStep;
        return true;
    case GLFW_KEY_RIGHT:
        pendingJump_ += seekStep;
        return true;
    case GLFW_KEY_F3:
        // Between frames, so no pass is half timed.
        if (stats_ != nullptr)
            stats_->toggle();
        return true;
    case GLFW_KEY_F5:
        reloadPending_ = true;
        return true;
    case GLFW_KEY_H:
        if (look_ == nullptr)
            return false;
        look_->toggleHatching();
        return true;
    case GLFW_KEY_C:
        if (look_ == nullptr)
            return false;
        look_->toggleContours();
        return true;
    case GLFW_KEY_F4:
        if (panel_ == nullptr)
            return false;
        panel_->toggle();
        return true;
    case GLFW_KEY_V:
        if (lines_ == nullptr)
            return false;
        // Between frames, from the frame on screen.
        linesPending_ = true;
        return true;
    case GLFW_KEY_HOME:
        restartPending_ = true;
        // Jumps pressed before Home are dropped; one pressed after it is measured from the
        // restarted show time, since applyPending restarts before it seeks.
        pendingJump_ = 0.0;
        return true;
    default:
        return false;
    }
}

bool ViewerControls::applyPending()
{
    bool tookTime = false;
    if (reloadPending_) {
        reloadShaders(transport_.scene().programs());
        reloadPending_ = false;
        tookTime = true;
    }
    if (linesPending_) {
        lines_->write(transport_.scene());
        linesPending_ = false;
        tookTime = true;
    }
    if (restartPending_) {
        transport_.restart();
        restartPending_ = false;
        tookTime = true;
    }
    if (pendingJump_ != 0.0) {
        transport_.seek(transport_.showTime() + pendingJump_);
        pendingJump_ = 0.0;
        tookTime = true;
    }
    return tookTime;
}
