#pragma once
// The pending timed changes of one light, front first. Only the front
// transition advances; a transition queued behind another starts from that
// one's target. GL-free.

#include <cstddef>
#include <deque>
#include <optional>

#include "lights/LightTransition.h"

class TransitionQueue {
public:
    // Appends a transition towards target over duration seconds after delay
    // seconds. It starts from the target of the transition before it, or from
    // current when the queue is empty.
    LightTransition& append(const LightParameters& current, const LightParameters& target,
                            float duration, float delay);

    // Advances the front transition's clock by time seconds. Returns nothing
    // when the queue is empty or the front transition is still waiting out
    // its delay. A completing transition is removed from the queue.
    std::optional<TransitionStep> advance(float time);

    bool empty() const { return pending.empty(); }
    std::size_t size() const { return pending.size(); }
    const LightTransition& operator[](std::size_t i) const { return pending[i]; }
    const LightTransition& front() const { return pending.front(); }
    const LightTransition& back() const { return pending.back(); }

private:
    std::deque<LightTransition> pending;
};
