#pragma once
// Tonal art maps for real-time hatching (after Praun et al., 2001): a series
// of tileable pencil-hatching images of rising darkness. Each tone is the
// tone before it plus more strokes, so every stroke of a lighter tone also
// appears in all darker ones and blending neighbouring tones never pops.
//
// Tone order: tone 0 is the LIGHTEST (a few sparse strokes on white paper),
// the last tone the darkest (dense cross-hatching). A shader picks tones from
// the lit luminance L in 0..1 as tone = (1 - L) * (tones - 1).

#include <string>
#include <vector>

#include "common/Image.h"
#include "scene/Materials.h"

constexpr int kTonalArtMapTones = 8;
constexpr int kTonalArtMapSize = 512; // the loader always allocates 10 mip levels: at least 512 texels

// Mean darkness (0 = white paper, 1 = black) each tone is built up to.
constexpr float kToneDarkness[kTonalArtMapTones] = {0.04f, 0.11f, 0.19f, 0.28f, 0.38f, 0.49f, 0.61f, 0.73f};

// Grey-scale images (one channel, 1 = paper), lightest first.
std::vector<Image> paintTonalArtMap(const HatchStyle& style);

// Writes "config.ini" and "tone<i>/level0.png" into `folder`.
bool writeTonalArtMap(const std::vector<Image>& tones, const std::string& folder);
