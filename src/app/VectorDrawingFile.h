#pragma once
// Writes a frame's lines (render/SceneLines.h) as an SVG or PDF file through
// cairo's SVG and PDF surfaces: one named group (SVG, an Inkscape layer) or
// one outline entry (PDF) per kind of line, each path one stroke of the
// look's line width, on a page of the frame's size in millimetres at the
// given resolution; optionally over the drawn frame as an image. The file
// appears whole or not at all: it is written beside its name and renamed.

#include <cstdint>
#include <string>
#include <vector>

#include "render/SceneLines.h"

// What the page is made of beyond the lines.
struct VectorPage {
    // Pixels per inch of the frame on paper: 96 makes a pixel a CSS pixel.
    double dotsPerInch = 96.0;
    // The drawn frame under the lines, 8-bit RGB, rows from the top; empty
    // for lines only (what a plotter wants).
    int shadingWidth = 0;
    int shadingHeight = 0;
    std::vector<std::uint8_t> shadingRgb;
};

enum class VectorFormat { svg, pdf };

// The format an output path names by its extension (".svg" or ".pdf", any
// case); false for neither.
bool vectorFormatOf(const std::string& path, VectorFormat& format);

// Writes the drawing to path in the format its extension names; false with
// the reason in `error` (nothing is then left at path, nor beside it).
bool writeVectorDrawing(const std::string& path, const LineDrawing& drawing, const VectorPage& page,
                        std::string& error);

// One line of figures: paths per kind, their length and the pen's travel
// between them (before and after ordering), in pixels and millimetres.
std::string vectorFiguresLine(const LineDrawing& drawing, double dotsPerInch);
