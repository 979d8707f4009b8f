#pragma once
// The viewer's keys for watching and for look development: P pause, Left and
// Right jump 5 s, Home restart, F5 rebuild the shaders from their files, F3
// show or hide the stats overlay; for an own model H and C fade the hatching
// and the contours out and in, F4 shows or hides the look panel, V writes
// the view's lines as an SVG beside the model. The clock is the show's or, for an own
// model, its orbit's (app/Playback.h).
// The key callback only records a jump or a rebuild; the frame loop runs it
// between frames, so the time it takes is not counted as show time.

class LookPanel;
class OwnModelLook;
class Playback;
class StatsOverlay;
class ViewLinesExport;

// Seconds a Left or Right press jumps.
constexpr double seekStep = 5.0;

class ViewerControls {
public:
    // The stats overlay may be null (F3 then does nothing).
    explicit ViewerControls(Playback& transport, StatsOverlay* stats = nullptr)
        : transport_(transport), stats_(stats)
    {
    }

    // An own model's look and its panel; either may be null.
    void useOwnModelLook(OwnModelLook* look, LookPanel* panel)
    {
        look_ = look;
        panel_ = panel;
    }

    // Where V writes the view's lines; null: V does nothing.
    void useViewLinesExport(ViewLinesExport* lines) { lines_ = lines; }

    // A key press from the key callback; false when the key is not one of
    // these controls.
    bool handleKeyPress(int key);
    // Runs what the keys asked for since the last call; true when it took
    // time the frame clock must not count.
    bool applyPending();

    Playback& transport() { return transport_; }

private:
    Playback& transport_;
    StatsOverlay* stats_;
    OwnModelLook* look_ = nullptr;
    LookPanel* panel_ = nullptr;
    ViewLinesExport* lines_ = nullptr;
    bool linesPending_ = false;
    double pendingJump_ = 0.0;
    bool restartPending_ = false;
    bool reloadPending_ = false;
};

// The controls of the running viewer; null in tools that have none.
extern ViewerControls* activeViewerControls;
