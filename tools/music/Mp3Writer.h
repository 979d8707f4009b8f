#pragma once
// Encodes a stereo buffer (samples in -1..1) to an MP3 file with LAME.
// No ID3 or Xing tag is written, so the file depends only on the samples.

#include <string>

#include "music/Synth.h"

bool writeMp3(const StereoBuffer& buffer, int sampleRate, int kilobitsPerSecond, const std::string& path);
