/*
 * Extracts the scene's lines, wraps them in a page and writes them, returning false at the first
 * step that fails; the figures are printed only after a successful write.
 */
#include "capture/VectorCapture.h"

#include <chrono>
#include <cstdio>

#include "app/VectorDrawingFile.h"
#include "render/SceneLines.h"

bool writeFrameVectors(const CaptureOptions& options, Scene& scene, const FrameImage& frame, std::string& error)
{
    using Clock = std::chrono::steady_clock;
    // Started before the lines are extracted, so the printed time covers extraction and writing.
    const Clock::time_point start = Clock::now();
    SceneLines lines;
    const LineDrawing drawing = lines.linesOfFrame(scene);
    if (drawing.paths.empty()) {
        error = "no line of the frame is visible: nothing written to " + options.output;
        return false;
    }
    VectorPage page;
    page.dotsPerInch = options.dotsPerInch;
    // Size and pixels are set together from the same frame; without shading the page keeps its
    // defaults for all three.
    if (options.withShading) {
        page.shadingWidth = frame.width;
        page.shadingHeight = frame.height;
        page.shadingRgb = frame.rgb;
    }
    if (!writeVectorDrawing(options.output, drawing, page, error))
        return false;
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%sVector drawing written in %.0f ms beyond the frame\n",
                vectorFiguresLine(drawing, options.dotsPerInch).c_str(), milliseconds);
    return true;
}
