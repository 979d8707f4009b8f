#pragma once
// The capture's still as vectors: the lines of the frame just drawn
// (render/SceneLines.h), written to the .svg or .pdf output with the
// page the options ask for, and one line of figures printed.

#include <string>

#include "capture/CaptureOptions.h"
#include "capture/FrameImage.h"

class Scene;

// Writes the lines of the frame the scene last drew to options.output;
// false with the reason in `error` (then nothing is at the output path).
bool writeFrameVectors(const CaptureOptions& options, Scene& scene, const FrameImage& frame, std::string& error);
