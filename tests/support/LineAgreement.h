#pragma once
// How well a frame's lines written as vectors agree with the picture: the
// SVG rasterised at the frame's size (rsvg-convert) against the ink of the
// frame's own contour pass, each one's ink counted within a few pixels of
// the other's.

#include <string>
#include <vector>

class Scene;

// One flag per pixel, rows from the top.
struct InkMask {
    int width = 0;
    int height = 0;
    std::vector<char> ink;
    int count() const;
};

// The contour pass's ink in the frame the scene last drew (its red output
// above one half).
InkMask contourPassInk(const Scene& scene);

// The SVG file rasterised at width x height on white, ink where darker than
// mid-grey; empty with the reason in `error` when it cannot be rasterised.
InkMask svgInk(const std::string& svgPath, int width, int height, std::string& error);

// The share of `of`'s ink that lies within `radius` pixels of `near`'s.
double shareWithin(const InkMask& of, const InkMask& near, int radius);

struct Agreement {
    double linesNearContours = 0.0;  // the SVG's ink near the contour pass's
    double contoursNearLines = 0.0;  // and the other way round
};

// The lines of the frame the scene last drew written to svgPath and
// compared with its contour pass, within agreementRadius pixels.
constexpr int agreementRadius = 2;
Agreement linesAgreeWithContours(Scene& scene, const std::string& svgPath, std::string& error);
