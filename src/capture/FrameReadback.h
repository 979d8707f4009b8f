#pragma once
// Reads the composed frame back from the window's back buffer, where the
// combine pass and the overlay drew it, before any swap.

#include "capture/FrameImage.h"

// The back buffer of the current context's default framebuffer, turned top
// row first. Binds framebuffer 0 for reading.
FrameImage readBackBuffer(int width, int height);

// Clears the back buffer to a colour and reads it back: false when the
// driver gives no dependable read-back of this window.
bool backBufferReadsBack(int width, int height);
