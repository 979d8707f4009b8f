#pragma once
// What the driver can make of the scene's render targets, asked once the
// context exists and before any target is made: a sample count or a size
// beyond these would leave the targets incomplete and the show black.

#include <vector>

#include "app/WindowSize.h"

// The most samples the driver offers for each kind of attachment a
// multisampled target holds (colour texture, depth texture, depth
// renderbuffer). Needs a current GL context.
std::vector<int> largestMultisampleCounts();
// The largest width and height a target can have: texture, renderbuffer and
// viewport limits together. Needs a current GL context.
PixelSize largestTargetSize();
