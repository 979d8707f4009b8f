#pragma once
// A small hall reverb (Schroeder/Moorer style: damped comb filters in
// parallel, then all-pass diffusers), a little different per channel so the
// tail spreads across the stereo field.

#include "music/Synth.h"

struct ReverbSettings {
    float roomSize = 0.84f; // comb feedback: longer tails as it nears 1
    float damping = 0.3f;   // high frequencies fade faster in the tail
    float wet = 0.28f;
    float dry = 0.8f;
};

// Mixes the reverberated signal into the buffer in place.
void applyReverb(StereoBuffer& buffer, const ReverbSettings& settings);
