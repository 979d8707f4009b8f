#pragma once
// The viewer's V key for an own model: the lines of the view on screen
// written as an SVG beside the model (for ship.glb, ship.lines.svg), lines
// only, at 96 pixels per inch; the path and the figures are printed.

#include <iostream>
#include <string>

#include "render/SceneLines.h"

class Scene;

// Where the view's lines of the model at modelPath go.
std::string viewLinesPath(const std::string& modelPath);

class ViewLinesExport {
public:
    explicit ViewLinesExport(std::string path) : path_(std::move(path)) {}

    // Writes the lines of the frame last drawn into the scene (its target
    // still holds that frame's depth); one line to `out` either way.
    bool write(Scene& scene, std::ostream& out = std::cout);

    const std::string& path() const { return path_; }

private:
    std::string path_;
    SceneLines lines_;  // keeps the model's welded edges between presses
};
