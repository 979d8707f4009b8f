#include "camera/Timeline.h"

#include <utility>

void Timeline::addEvent(float delay, std::function<void()> action)
{
    events_.push_back(TimelineEvent{delay, std::move(action)});
}

void Timeline::runTimeline(float t)
{
    // Each pass fires at most the front event; passing `rest` on replaces the
    // recursive call runTimeline(rest), one event per level.
    while (!events_.empty()) {
        TimelineEvent& front = events_.front();
        front.delay -= t;
        if (front.delay > 0.0f)
            return;

        // The delay the event had before this step.
        const float rest = front.delay + t;
        // Taken out of the queue before it runs, so an action that touches the
        // timeline cannot invalidate the event being run.
        const std::function<void()> action = std::move(front.action);
        events_.erase(events_.begin());
        action();

        if (!(rest > 0.0f))
            return;
        t = rest;
    }
}
