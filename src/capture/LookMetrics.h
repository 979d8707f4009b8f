#pragma once
// Figures that say whether captured frames read as pencil and ink: how much
// of a drawn frame is paper, graphite and grey wash; how much ink the
// contours add and how wide their lines are; how the drawing's tone follows
// the lit image; how steady a still shot is. GL-free: frames in, numbers out.

#include <vector>

#include "capture/FrameImage.h"

// Luminance classes of a pixel (Rec. 709 luminance, 0 black .. 1 white).
constexpr float paperLuminance = 0.75f;  // at or above: paper
constexpr float inkLuminance = 0.35f;    // below: a stroke or a line
// A mid-grey pixel with no ink within this many pixels is wash, not the
// antialiased edge of a stroke.
constexpr int strokeEdgeReach = 1;
// A contour pixel: darker with contours than without by at least this much,
// or dark with contours (ink, its antialiased edge included), changed by
// them, and clearly darker than the lightest pixel
// within `contourGroundReach`. The second catches lines over dark surfaces,
// which show because the lit image turns light under contours; a line lost
// on a dark surface does not count.
constexpr float contourDarkening = 0.2f;
constexpr float contourInkLuminance = 0.3f;
constexpr float contourChange = 0.01f;
constexpr float contourContrast = 0.25f;
constexpr int contourGroundReach = 4;  // beyond half the widest line (6 px at 1080 rows)

// Every pixel's luminance, rows top first.
std::vector<float> luminanceOf(const FrameImage& frame);
float meanLuminance(const FrameImage& frame);

// Shares of a drawn frame's pixels (each 0..1).
struct ToneShares {
    double paper = 0.0;
    double midGrey = 0.0;  // between ink and paper, stroke edges included
    double ink = 0.0;
    double wash = 0.0;     // mid-grey away from any stroke
};
ToneShares toneShares(const FrameImage& drawn);

// What the contours add to one shot, drawn with and without them.
struct ContourFigures {
    double inkShare = 0.0;         // share of pixels the contours darken
    double medianWidthPixels = 0.0; // line width across, in pixels
    double widthShareOfHeight = 0.0;
};
// Both frames of one size; otherwise all zero.
ContourFigures contourFigures(const FrameImage& withContours, const FrameImage& withoutContours);

// Correlation (-1 .. 1) of the drawing's local tone with the lit image's,
// both averaged over squares of `blurRadius` pixels around each pixel: how
// well the strokes' density follows the light. Frames of one size.
double toneCorrelation(const FrameImage& lit, const FrameImage& drawn, int blurRadius);

// Change between consecutive frames of a sequence: the mean absolute
// luminance change, and the share of pixels that change visibly (by more
// than `visibleChange`), each averaged over the pairs.
struct StillFigures {
    double meanChange = 0.0;
    double changedShare = 0.0;
};
constexpr float visibleChange = 0.1f;
StillFigures stillFigures(const std::vector<FrameImage>& frames);
