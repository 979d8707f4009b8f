#pragma once
// One run of the capture tool from its options: plays the scheduled frames,
// writes PNG files or feeds the video encoder, shows progress and prints the
// per-pass timing tables (means, then the spread of the times) at the end.

#include <ostream>

#include "capture/CaptureOptions.h"

// The process exit code: 0 when every frame was written. With a frame log
// each written frame's times go to it as a row (app/FrameLog.h).
int runCapture(const CaptureOptions& options, std::ostream* frameLog = nullptr);
