#pragma once
// The show's script as a first-in first-out queue of timed events. Delays are
// relative: an event starts counting down once the one before it has fired.
// Advanced in animation steps by the Scene. GL-free.

#include <cstddef>
#include <functional>
#include <vector>

struct TimelineEvent {
    float delay;                 // seconds still to wait, counted only at the front
    std::function<void()> action;
};

class Timeline {
public:
    // Appends an event at the back of the queue.
    void addEvent(float delay, std::function<void()> action);

    // One animation step of t seconds: counts the front event down and fires
    // it when its delay runs out. A fired event hands its own delay before
    // this step on to the next event (not the part of t left after its
    // moment), which may fire in the same step.
    void runTimeline(float t);

    const std::vector<TimelineEvent>& events() const { return events_; }
    bool empty() const { return events_.empty(); }
    std::size_t size() const { return events_.size(); }

private:
    std::vector<TimelineEvent> events_; // front = index 0, insertion order
};
