#include "camera/Tween.h"

void TweenList::startTween(float* target, float endValue, float duration)
{
    tweens_.push_back(Tween{target, endValue, duration});
}

void TweenList::advanceTweens(float t)
{
    std::size_t i = 0;
    while (i < tweens_.size()) {
        Tween& tween = tweens_[i];
        if (t >= tween.remaining) {
            // Time used up (or a zero duration): land exactly on the end
            // value. Handled before the division, which would be 0 / 0 for a
            // zero-length tween.
            *tween.target = tween.endValue;
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
            // The next tween has moved into slot i: examine it without
            // advancing the index.
            continue;
        }
        // Cover the fraction t / remaining of the distance still left, which
        // keeps an untouched target moving linearly in time.
        *tween.target += (t / tween.remaining) * (tween.endValue - *tween.target);
        tween.remaining -= t;
        ++i;
    }
}
