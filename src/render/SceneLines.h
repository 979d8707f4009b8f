#pragma once
// The lines of the frame a scene has just drawn, as vectors: found on the
// scene's meshes as placed and seen by the frame's camera (silhouettes,
// creases, borders, material borders), kept where the frame's own depth
// shows them, chained, simplified and ordered for a pen.

#include <memory>
#include <vector>

#include "render/FeatureEdges.h"
#include "render/LinePaths.h"

class DepthResolve;
class Scene;

struct LineDrawing {
    int width = 0;   // the frame's pixels
    int height = 0;
    float lineWidthPixels = 1.0f;  // the look's line width at this frame's height
    std::vector<LinePath> paths;   // grouped by kind, in lineKinds' order
    PathFigures figures;           // of the paths as ordered
    double penTravelUnordered = 0.0;  // the same paths in the order they were chained
    std::size_t triangles = 0;        // of the scene's meshes, welded
    std::size_t featureEdges = 0;     // found on the meshes before the depth test
    double milliseconds = 0.0;        // finding, testing, chaining, ordering
};

// Every enabled mesh of the scene's objects with triangles, placed as the
// frame places it; each mesh's material a number of its own.
LineMesh lineMeshOf(const Scene& scene);

// Finds a scene frame's lines. Keeps the welded mesh of the scene between
// calls (the meshes do not move, only the camera).
class SceneLines {
public:
    SceneLines();
    ~SceneLines();

    // The lines of the frame last drawn into the scene's target, seen by
    // its camera as it stands. Needs the scene's GL context current.
    LineDrawing linesOfFrame(Scene& scene);

private:
    const Scene* meshOf_ = nullptr;
    EdgeAdjacency adjacency_;
    std::unique_ptr<DepthResolve> depth_;
};
