#pragma once
// One run of the capture tool from its options: plays the scheduled frames,
// writes PNG files or feeds the video encoder, shows progress and prints the
// per-pass timing tables (means, then the spread of the times) at the end.

#include "capture/CaptureOptions.h"

// The process exit code: 0 when every frame was written.
int runCapture(const CaptureOptions& options);
