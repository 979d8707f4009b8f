#pragma once
// Writes a frame as an 8-bit RGB PNG file.

#include <string>

#include "capture/FrameImage.h"

// False when the file cannot be written.
bool writePng(const std::string& path, const FrameImage& image);
