#include "lights/TransitionQueue.h"

LightTransition& TransitionQueue::append(const LightParameters& current,
                                         const LightParameters& target, float duration,
                                         float delay)
{
    LightTransition transition;
    transition.target = target;
    // Starting from the previous target (not from wherever the light is now)
    // makes a chain of transitions independent of when it was queued.
    transition.start = pending.empty() ? current : pending.back().target;
    transition.elapsed = 0.0f;
    transition.remaining = duration;
    transition.delay = delay;
    pending.push_back(transition);
    return pending.back();
}

std::optional<TransitionStep> TransitionQueue::advance(float time)
{
    if (pending.empty())
        return std::nullopt;

    LightTransition& front = pending.front();
    float step = time;
    if (front.delay > 0.0f) {
        const float delayBefore = front.delay;
        front.delay -= time;
        if (front.delay >= 0.0f)
            return std::nullopt;
        // The update that ends the delay advances the transition by the delay
        // that was left, not by the part of the update beyond it.
        step = delayBefore;
    }
    if (step >= front.remaining)
        step = front.remaining;

    TransitionStep result;
    result.transition = front;
    if (front.remaining - step <= 0.0f) {
        result.completes = true;
        pending.pop_front();
        return result;
    }
    result.fraction = step / (front.elapsed + front.remaining);
    front.remaining -= step;
    front.elapsed += step;
    return result;
}
