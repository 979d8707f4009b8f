#pragma once
// One queued, timed change of a light, and what a single update does with
// it. GL-free.

#include "lights/LightParameters.h"

struct LightTransition {
    LightParameters target; // values to reach
    LightParameters start;  // values it starts from, fixed when it is queued
    float elapsed = 0.0f;   // seconds already spent
    float remaining = 0.0f; // seconds still to go
    float delay = 0.0f;     // seconds to wait before it begins
};

// The share of a transition that one update covers.
struct TransitionStep {
    // The transition as it was before this step (start and target are what
    // the light interpolates between).
    LightTransition transition;
    // The step reaches the end: the light lands exactly on the target.
    bool completes = false;
    // Otherwise the share of (target - start) to add in this step.
    float fraction = 0.0f;
};
