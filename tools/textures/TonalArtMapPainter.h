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

// The scene program thresholds tone images: a texel whose darkness (1 minus
// its value) reaches this is drawn as ink, lighter ones as paper. Same value
// as INK_THRESHOLD in "basicShader_fs.txt".
constexpr float kToneInkThreshold = 0.4f;
// Share of ink texels each tone is built up to: the tone as it is drawn.
constexpr float kToneCoverage[kTonalArtMapTones] = {0.04f, 0.1f, 0.17f, 0.25f, 0.34f, 0.45f, 0.58f, 0.72f};

// Grey-scale images (one channel, 1 = paper), lightest first.
std::vector<Image> paintTonalArtMap(const HatchStyle& style);

// Writes "config.ini" and "tone<i>/level0.png" into `folder`.
bool writeTonalArtMap(const std::vector<Image>& tones, const std::string& folder);
