#pragma once
// The clock the viewer's keys hold: the show's (ShowTransport) or an own
// model's orbit (OrbitTransport). While paused a frame's step is zero but
// the frame still runs, so free flight goes on.

class Scene;

class Playback {
public:
    virtual ~Playback() = default;

    virtual double showTime() const = 0;
    virtual bool paused() const = 0;
    virtual Scene& scene() = 0;

    // The step for a frame that took frameTime seconds; counts it.
    virtual float advance(float frameTime) = 0;
    // Each prints a line with the time it leaves the clock at.
    virtual void togglePause() = 0;
    virtual void seek(double time) = 0;
    virtual void restart() = 0;
    virtual void printShowTime() const = 0;
};
