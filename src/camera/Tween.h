#pragma once
// Float tweens: each moves a value linearly in time from whatever it holds at
// its first step to an end value, over a duration. The Scene drives its
// hatching and contour blends with them. GL-free.

#include <cstddef>
#include <vector>

struct Tween {
    float* target;   // the animated value; must outlive the tween
    float endValue;  // value to reach
    float remaining; // seconds still to go
};

class TweenList {
public:
    // Appends a tween; it starts from the target's value at its first step.
    void startTween(float* target, float endValue, float duration);

    // One animation step of t seconds for every tween. A tween whose time is
    // used up lands exactly on its end value and is removed.
    void advanceTweens(float t);

    const std::vector<Tween>& tweens() const { return tweens_; }
    bool empty() const { return tweens_.empty(); }
    std::size_t size() const { return tweens_.size(); }

private:
    std::vector<Tween> tweens_;
};
