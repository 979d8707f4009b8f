#pragma once
// Figures that say whether captured frames read as pencil and ink: how much
// of a drawn frame is paper, graphite and grey wash; how much ink the
// contours add and how wide their lines are; how the drawing's tone follows
// the lit image, tile by tile, and whether the lit image's edges between an
// object and what lies behind it show in the drawing; how steady a still
// shot is. GL-free: frames in, numbers out.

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

// The drawing's tone against the lit image's over tiles of one shot: the
// rank correlation of the tiles' mean tone (does the drawing keep the lit
// frame's order of light and dark?), and the share of ink (pixels darker
// than `tileInkLuminance`) the drawing puts in the lit frame's brightest and
// darkest fifths of tiles. Frames of one size; otherwise all zero.
constexpr int toneTileSize = 20;
constexpr float tileInkLuminance = 0.5f;
constexpr double toneTileFifth = 0.2;
struct TileToneFigures {
    double rankCorrelation = 0.0;
    double inkInBrightest = 0.0;
    double inkInDarkest = 0.0;
};
TileToneFigures tileToneFigures(const FrameImage& lit, const FrameImage& drawn);

// Whether objects stand out in the drawing where they do in the lit image.
// The lit frame's strongest edges are its steepest `strongEdgeShare` of
// pixels (Sobel), each a step of at least `strongEdgeStep`. One is matched
// when, within `edgeMatchReach` pixels of it, the drawing's local tone
// (mean over a square of `edgeToneRadius`) differs by at least
// `drawnEdgeStep` between the two sides of the edge, `edgeSideOffset`
// pixels either way across it: more or fewer strokes, or a line. The same
// test at pixels of the lit frame's flattest half, across a fixed
// direction, says how often stroke texture alone passes it.
constexpr double strongEdgeShare = 0.05;
constexpr float strongEdgeStep = 0.05f;
constexpr int edgeMatchReach = 2;
constexpr int edgeSideOffset = 4;
constexpr int edgeToneRadius = 3;
constexpr float drawnEdgeStep = 0.2f;
struct EdgeFigures {
    double matchedShare = 0.0;     // of the lit frame's strongest edges
    double flatMatchedShare = 0.0; // of its flattest pixels: what texture alone gives
};
EdgeFigures edgeFigures(const FrameImage& lit, const FrameImage& drawn);

// Change between consecutive frames of a sequence: the mean absolute
// luminance change, and the share of pixels that change visibly (by more
// than `visibleChange`), each averaged over the pairs.
struct StillFigures {
    double meanChange = 0.0;
    double changedShare = 0.0;
};
constexpr float visibleChange = 0.1f;
StillFigures stillFigures(const std::vector<FrameImage>& frames);
