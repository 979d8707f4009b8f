/*
 * Turns the last drawn frame into an SVG file and prints either its figures or the reason nothing
 * was written.
 */
#include "app/ViewLinesExport.h"

#include <filesystem>

#include "app/VectorDrawingFile.h"

std::string viewLinesPath(const std::string& modelPath)
{
    std::filesystem::path path(modelPath);
    // Only the last extension goes: ship.v2.glb gives ship.v2.lines.svg, and a name without one
    // just gains the suffix.
    path.replace_extension(".lines.svg");
    return path.string();
}

bool ViewLinesExport::write(Scene& scene, std::ostream& out)
{
    const LineDrawing drawing = lines_.linesOfFrame(scene);
    if (drawing.paths.empty()) {
        out << "No line of this view is visible: nothing written to " << path_ << std::endl;
        return false;
    }
    std::string error;
    const VectorPage page;
    if (!writeVectorDrawing(path_, drawing, page, error)) {
        out << error << std::endl;
        return false;
    }
    out << "Wrote the view's lines to " << path_ << "\n" << vectorFiguresLine(drawing, page.dotsPerInch) << std::flush;
    return true;
}
