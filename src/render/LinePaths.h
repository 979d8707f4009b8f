#pragma once
// A drawing's lines as a pen draws them: visible segments chained into
// polylines at shared ends, simplified to a fraction of a pixel, and
// ordered so that the pen travels little between them. GL-free.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "render/FeatureEdges.h"

// Polylines are simplified to within this many pixels of the segments they
// came from: a quarter pixel does not show at the frame's size.
constexpr float pathTolerancePixels = 0.25f;

struct LineSegment {
    glm::vec2 a{0.0f};
    glm::vec2 b{0.0f};
    LineKind kind = LineKind::silhouette;
};

struct LinePath {
    LineKind kind = LineKind::silhouette;
    // A closed path does not repeat its first point at the end.
    std::vector<glm::vec2> points;
    bool closed = false;
};

// Chains the segments of each kind into polylines through the ends they
// share exactly (a segment given twice, either way round, counts once); a
// chain that comes back to its start is closed. Open chains start at ends
// that are not shared by exactly two segments. Grouped by kind in
// lineKinds' order.
std::vector<LinePath> chainSegments(const std::vector<LineSegment>& segments);

// Douglas and Peucker's simplification: keeps the ends and every point
// needed to stay within `tolerance` of the polyline.
std::vector<glm::vec2> simplifyPolyline(const std::vector<glm::vec2>& points, float tolerance);
// Simplifies each path in place; a closed path keeps at least three points.
void simplifyPaths(std::vector<LinePath>& paths, float tolerance = pathTolerancePixels);

// Reorders the paths of each kind as a plotter's tools do: from the origin,
// always the nearest path next, drawn from its nearer end (an open path may
// be reversed, a closed one starts at its nearest point). Kinds stay in
// their order.
void orderForPenTravel(std::vector<LinePath>& paths);

struct PathFigures {
    std::size_t paths = 0;
    double length = 0.0;      // pixels drawn, pen down
    double penTravel = 0.0;   // pixels between one path's end and the next one's start, within each kind
};
PathFigures pathFiguresOf(const std::vector<LinePath>& paths);
