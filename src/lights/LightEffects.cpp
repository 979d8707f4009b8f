/*
 * Turns an energy, a cone angle and a volume power into short lists of timed targets, without
 * touching a light. The caller queues the entries in order, and each one runs from where the one
 * before it ended. A target starts as a default LightParameters and sets just the fields the
 * effect is about.
 */
#include "lights/LightEffects.h"

namespace {

// The flicker: three quick dips of a narrowed cone, a longer dim phase, then
// back to the start values after a short pause.
constexpr float flickerBlinkDuration = 0.05f; // seconds
constexpr float flickerDimDuration = 0.5f;    // seconds
constexpr float flickerReturnDelay = 0.15f;   // seconds
constexpr float flickerConeScale = 0.25f;     // cone narrows to a quarter...
constexpr float flickerConeWidening = 1.0f;   // ...then widens a degree per blink

QueuedChange change(const LightParameters& target, float duration, float delay)
{
    QueuedChange result;
    result.target = target;
    result.duration = duration;
    result.delay = delay;
    return result;
}

} // namespace

std::vector<QueuedChange> fadeInChanges(const glm::vec3& energy, float duration)
{
    LightParameters dark;
    dark.energy = energy * 0.0f;
    LightParameters lit;
    lit.energy = energy;
    // The zero duration makes the first entry a jump, so the rise starts from black instead of the
    // current energy.
    return {change(dark, 0.0f, 0.0f), change(lit, duration, 0.0f)};
}

std::vector<QueuedChange> fadeOutChanges(const glm::vec3& energy, float duration)
{
    LightParameters dark;
    dark.energy = energy * 0.0f;
    dark.cutOff = 0.0f;
    // Set explicitly, because a default LightParameters has a phi of 100000.
    dark.phi = 0;
    return {change(dark, duration, 0.0f)};
}

std::vector<QueuedChange> flickerChanges(const glm::vec3& energy, float cutOff,
                                         std::int32_t phi)
{
    // A cone of 8 degrees narrows to 2, widens to 3, 4 and 5, then returns to 8.
    const float narrowCone = cutOff * flickerConeScale;
    LightParameters first;
    first.energy = energy * 0.8f;
    first.cutOff = narrowCone;
    first.phi = phi / 5;
    LightParameters second;
    second.energy = energy * 0.5f;
    second.cutOff = narrowCone + flickerConeWidening;
    second.phi = phi / 10;
    LightParameters third;
    // Full energy again: this blink shows in the cone and volume alone.
    third.energy = energy;
    third.cutOff = narrowCone + 2.0f * flickerConeWidening;
    third.phi = static_cast<std::int32_t>(static_cast<double>(phi) / 2.5);
    LightParameters dim;
    dim.energy = energy * 0.7f;
    dim.cutOff = narrowCone + 3.0f * flickerConeWidening;
    dim.phi = static_cast<std::int32_t>(static_cast<float>(phi) / 10.0f);
    LightParameters back;
    back.energy = energy;
    back.cutOff = cutOff;
    back.phi = phi;
    // Played in sequence this lasts 0.85 seconds: three blinks of 0.05, 0.5 dim, a 0.15 pause and
    // 0.05 back.
    return {change(first, flickerBlinkDuration, 0.0f),
            change(second, flickerBlinkDuration, 0.0f),
            change(third, flickerBlinkDuration, 0.0f),
            change(dim, flickerDimDuration, 0.0f),
            change(back, flickerBlinkDuration, flickerReturnDelay)};
}
