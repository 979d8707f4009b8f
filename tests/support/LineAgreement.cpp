/*
 * Measures how well a scene's vector lines match its contour pass. The lines are written as SVG,
 * rasterised by rsvg-convert and thresholded into an InkMask; the contour target is read from GL
 * into another of the same form, top row first. shareWithin then compares the two masks in both
 * directions. The contour target must already hold the rendered frame, and a GL context must be
 * current.
 */
#include "support/LineAgreement.h"

#include <algorithm>
#include <cstdlib>

#include <stb/stb_image.h>

#include "app/VectorDrawingFile.h"
#include "gl/Gl.h"
#include "render/Scene.h"
#include "render/SceneLines.h"

namespace {
// Contour ink is brighter than this and SVG ink darker; a pixel of exactly 128 is ink in neither.
constexpr int midGrey = 128;
} // namespace

int InkMask::count() const
{
    return static_cast<int>(std::count(ink.begin(), ink.end(), 1));
}

InkMask contourPassInk(const Scene& scene)
{
    const RenderTarget& target = scene.contourPass.target;
    InkMask mask{target.width, target.height, {}};
    std::vector<std::uint8_t> red(static_cast<std::size_t>(target.width) * target.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The default alignment of 4 would pad rows whose width is not a multiple of 4 and write past
    // the end of red.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width, target.height, GL_RED, GL_UNSIGNED_BYTE, red.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    mask.ink.resize(red.size());
    // GL rows start at the bottom.
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x)
            mask.ink[static_cast<std::size_t>(y) * target.width + x] =
                red[static_cast<std::size_t>(target.height - 1 - y) * target.width + x] > midGrey ? 1 : 0;
    return mask;
}

// Leaves the PNG next to the SVG. On failure it sets error and returns an empty mask; on success
// error is left untouched.
InkMask svgInk(const std::string& svgPath, int width, int height, std::string& error)
{
    const std::string pngPath = svgPath + ".png";
    const std::string command = "rsvg-convert -w " + std::to_string(width) + " -h " + std::to_string(height) +
                                " -b white -o '" + pngPath + "' '" + svgPath + "'";
    if (std::system(command.c_str()) != 0) {
        error = "rsvg-convert failed: " + command;
        return {};
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(pngPath.c_str(), &w, &h, &channels, 1);
    if (pixels == nullptr || w != width || h != height) {
        error = "cannot read " + pngPath;
        stbi_image_free(pixels);
        return {};
    }
    InkMask mask{w, h, std::vector<char>(static_cast<std::size_t>(w) * h)};
    for (std::size_t i = 0; i < mask.ink.size(); ++i)
        mask.ink[i] = pixels[i] < midGrey ? 1 : 0;
    stbi_image_free(pixels);
    return mask;
}

double shareWithin(const InkMask& of, const InkMask& near, int radius)
{
    int inked = 0;
    int close = 0;
    for (int y = 0; y < of.height; ++y)
        for (int x = 0; x < of.width; ++x) {
            if (!of.ink[static_cast<std::size_t>(y) * of.width + x])
                continue;
            ++inked;
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Limits the search to a disc: radius 1 accepts the pixel and its four direct
                    // neighbours, not the diagonals, where 1 + 1 > 1.
                    found = dx * dx + dy * dy <= radius * radius && nx >= 0 && ny >= 0 && nx < near.width &&
                            ny < near.height && near.ink[static_cast<std::size_t>(ny) * near.width + nx];
                }
            close += found ? 1 : 0;
        }
    // With 3 of 4 inked pixels matched this is 0.75; a mask without ink gives 0.
    return inked == 0 ? 0.0 : static_cast<double>(close) / inked;
}

Agreement linesAgreeWithContours(Scene& scene, const std::string& svgPath, std::string& error)
{
    SceneLines lines;
    const LineDrawing drawing = lines.linesOfFrame(scene);
    if (!writeVectorDrawing(svgPath, drawing, VectorPage{}, error))
        return {};
    const InkMask vectors = svgInk(svgPath, drawing.width, drawing.height, error);
    // error must come in empty, or old text would count as a failure here.
    if (!error.empty())
        return {};
    const InkMask contours = contourPassInk(scene);
    if (vectors.count() == 0 || contours.count() == 0) {
        error = "no ink: " + std::to_string(vectors.count()) + " in the lines, " + std::to_string(contours.count()) +
                " in the contour pass";
        return {};
    }
    // The first share drops when the drawing has lines the contour pass lacks, the second when it
    // misses some.
    return {shareWithin(vectors, contours, agreementRadius), shareWithin(contours, vectors, agreementRadius)};
}
