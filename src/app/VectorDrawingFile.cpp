/*
 * Writes a line drawing as an SVG or PDF file through cairo. The file name's extension picks the
 * format, the page is rendered wholly into a string in memory, and SVG text is then edited to
 * group the strokes by kind. Only a finished string reaches the disk, through a partial file that
 * is renamed over the target. An empty string from the renderer means failure, with the reason in
 * the error argument.
 */
#include "app/VectorDrawingFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

namespace {

constexpr double millimetresPerInch = 25.4;
constexpr double pointsPerInch = 72.0;
// Ink: black lines on whatever lies under them.
constexpr double inkGrey = 0.0;

std::string lowered(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Cairo's write callback: the closure is the string that collects the output, so that string has
// to outlive the surface's last write.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The drawn frame as a cairo image (xRGB in native words).
cairo_surface_t* shadingSurface(const VectorPage& page)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, page.shadingWidth, page.shadingHeight);
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(image);
    unsigned char* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < page.shadingHeight; ++y) {
        // Rows are found by cairo's stride, which may be wider than the pixels need; the source
        // rows are packed at three bytes a pixel.
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* source = page.shadingRgb.data() + static_cast<std::size_t>(y) * page.shadingWidth * 3;
        // Red goes in the high byte of the low 24 bits: (255, 128, 0) becomes 0xFF8000.
        for (int x = 0; x < page.shadingWidth; ++x, source += 3)
            row[x] = (std::uint32_t(source[0]) << 16) | (std::uint32_t(source[1]) << 8) | source[2];
    }
    cairo_surface_mark_dirty(image);
    return image;
}

// Needs at least one point, as it reads the front; drawPage passes only paths with two or more.
void tracePath(cairo_t* cr, const LinePath& path)
{
    cairo_move_to(cr, path.points.front().x, path.points.front().y);
    for (std::size_t i = 1; i < path.points.size(); ++i)
        cairo_line_to(cr, path.points[i].x, path.points[i].y);
    if (path.closed)
        cairo_close_path(cr);
}

// Draws the page in the frame's pixels; `scale` is page units per pixel.
// Each path is its own stroke: one element per line for a plotter.
void drawPage(cairo_t* cr, const LineDrawing& drawing, const VectorPage& page, double scale)
{
    // From here on coordinates and the line width are in frame pixels, whatever the page's unit.
    cairo_scale(cr, scale, scale);
    if (!page.shadingRgb.empty() && page.shadingWidth > 0 && page.shadingHeight > 0) {
        cairo_surface_t* image = shadingSurface(page);
        // The image may have another resolution than the drawing: 960 pixels across a 1920 wide
        // drawing are scaled by 2. The restore keeps that extra scale off the strokes.
        cairo_save(cr);
        cairo_scale(cr, static_cast<double>(drawing.width) / page.shadingWidth,
                    static_cast<double>(drawing.height) / page.shadingHeight);
        cairo_set_source_surface(cr, image, 0.0, 0.0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
    }
    cairo_set_source_rgb(cr, inkGrey, inkGrey, inkGrey);
    cairo_set_line_width(cr, drawing.lineWidthPixels);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const LinePath& path : drawing.paths) {
        if (path.points.size() < 2)
            continue;
        tracePath(cr, path);
        cairo_stroke(cr);
    }
}

// Counts with the same two-point minimum that drawPage applies, so the figures match the strokes
// in the output. nameSvgGroups depends on this to find where each kind ends.
std::array<std::size_t, lineKindCount> pathsPerKind(const LineDrawing& drawing)
{
    std::array<std::size_t, lineKindCount> counts{};
    for (const LinePath& path : drawing.paths)
        if (path.points.size() >= 2)
            ++counts[static_cast<std::size_t>(path.kind)];
    return counts;
}

// cairo writes each stroke as one <path> element, in the order drawn, and
// names no groups: each kind's run of them is wrapped in a group with the
// kind's name, marked as a layer for Inkscape and the plotter tools that
// read its layers.
bool nameSvgGroups(std::string& svg, const LineDrawing& drawing, std::string& error)
{
    const std::string pathTag = "<path ";
    // The page's elements follow the definitions (the image under the lines
    // is defined there).
    const std::string::size_type definitions = svg.find("</defs>");
    const std::string::size_type svgTag = svg.find("<svg ");
    const std::string::size_type at = svg.find("<g ", definitions == std::string::npos ? svgTag : definitions);
    if (at == std::string::npos || svgTag == std::string::npos) {
        error = "cairo's SVG has no page group";
        return false;
    }
    std::string named(svg, 0, at);
    // Everything in svg before this offset has already been copied to named; each group moves it
    // past its last path.
    std::string::size_type copied = at;
    for (LineKind kind : lineKinds) {
        const std::size_t count = pathsPerKind(drawing)[static_cast<std::size_t>(kind)];
        if (count == 0)
            continue;
        const std::string::size_type first = svg.find(pathTag, copied);
        std::string::size_type last = first;
        // Steps count - 1 times from the first path to the kind's last one; a failed search stays
        // at npos and is reported below.
        for (std::size_t i = 1; i < count && last != std::string::npos; ++i)
            last = svg.find(pathTag, last + 1);
        const std::string::size_type end = last == std::string::npos ? last : svg.find("/>", last);
        if (first == std::string::npos || end == std::string::npos) {
            error = "cairo's SVG has fewer paths than were drawn";
            return false;
        }
        const std::string name = lineKindName(kind);
        named.append(svg, copied, first - copied);
        named += "<g id=\"" + name + "\" inkscape:groupmode=\"layer\" inkscape:label=\"" + name + "\">\n";
        // The 2 is the length of "/>", so the last path's closing is kept inside the group.
        named.append(svg, first, end + 2 - first);
        named += "\n</g>";
        copied = end + 2;
    }
    named.append(svg, copied, std::string::npos);
    const std::string namespaceAttribute = "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" ";
    // The prefix up to the page group was copied unchanged, so svgTag is valid in named as well; 5
    // skips "<svg ". The inkscape attributes on the groups need this namespace declared.
    named.insert(svgTag + 5, namespaceAttribute);
    svg = std::move(named);
    return true;
}

std::string renderToString(VectorFormat format, const LineDrawing& drawing, const VectorPage& page,
                           std::string& error)
{
    std::string bytes;
    // Pixels become inches first, then the format's unit: 1920 pixels at 96 dots per inch are 20
    // inches, which is 508 mm in SVG or 1440 points in PDF. One pixel is then about 0.265 mm or
    // 0.75 points.
    const double inches[2] = {drawing.width / page.dotsPerInch, drawing.height / page.dotsPerInch};
    cairo_surface_t* surface = nullptr;
    double scale = 1.0;
    if (format == VectorFormat::svg) {
        // The page in millimetres: cairo's user unit is then one millimetre.
        surface = cairo_svg_surface_create_for_stream(appendToString, &bytes, inches[0] * millimetresPerInch,
                                                      inches[1] * millimetresPerInch);
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_MM);
        scale = millimetresPerInch / page.dotsPerInch;
    } else {
        surface = cairo_pdf_surface_create_for_stream(appendToString, &bytes, inches[0] * pointsPerInch,
                                                      inches[1] * pointsPerInch);
        scale = pointsPerInch / page.dotsPerInch;
        // The kinds in the document's outline, with their path counts.
        const std::array<std::size_t, lineKindCount> counts = pathsPerKind(drawing);
        for (LineKind kind : lineKinds) {
            const std::string entry = std::string(lineKindName(kind)) + " (" +
                                      std::to_string(counts[static_cast<std::size_t>(kind)]) + " paths)";
            cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, entry.c_str(), "page=1",
                                          static_cast<cairo_pdf_outline_flags_t>(0));
        }
    }
    cairo_t* cr = cairo_create(surface);
    drawPage(cr, drawing, page, scale);
    // The status has to be read before the context is destroyed.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    // Finishing makes cairo write out what it still holds, so bytes is complete only after this
    // call, and a late write error shows up only in the surface's status.
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
        error = std::string("cairo: ") + cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished);
        return {};
    }
    if (format == VectorFormat::svg && !nameSvgGroups(bytes, drawing, error))
        return {};
    return bytes;
}

} // namespace

bool vectorFormatOf(const std::string& path, VectorFormat& format)
{
    // Compares in lower case, so "plate.SVG" counts as SVG. The format argument is left untouched
    // when the extension is unknown.
    const std::string extension = lowered(std::filesystem::path(path).extension().string());
    if (extension == ".svg")
        format = VectorFormat::svg;
    else if (extension == ".pdf")
        format = VectorFormat::pdf;
    else
        return false;
    return true;
}

bool writeVectorDrawing(const std::string& path, const LineDrawing& drawing, const VectorPage& page,
                        std::string& error)
{
    VectorFormat format = VectorFormat::svg;
    if (!vectorFormatOf(path, format)) {
        error = path + ": not an .svg or .pdf file name";
        return false;
    }
    const std::string bytes = renderToString(format, drawing, page, error);
    if (bytes.empty()) {
        if (error.empty())
            error = "cairo wrote nothing";
        error = "cannot write " + path + ": " + error;
        return false;
    }
    // Beside the target, so that the rename stays on one file system.
    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
        // caught by the test below.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            error = "cannot write " + path;
            return false;
        }
    }
    std::error_code failure;
    // The target gets its new contents only here, so a failed render or write leaves an existing
    // file as it was.
    std::filesystem::rename(partial, path, failure);
    if (failure) {
        // A separate code for the clean-up, so that failure still holds the rename's reason for
        // the message.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        error = "cannot write " + path + ": " + failure.message();
        return false;
    }
    return true;
}

std::string vectorFiguresLine(const LineDrawing& drawing, double dotsPerInch)
{
    const std::array<std::size_t, lineKindCount> counts = pathsPerKind(drawing);
    // Turns the pixel lengths into paper lengths: at 96 dots per inch, 1000 pixels are about 265
    // mm.
    const double millimetresPerPixel = millimetresPerInch / dotsPerInch;
    std::string kinds;
    for (LineKind kind : lineKinds)
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(counts[static_cast<std::size_t>(kind)]) + " " +
                 lineKindName(kind);
    char line[400];
    std::snprintf(line, sizeof line,
                  "Lines: %zu paths (%s) from %zu edges of %zu triangles, %.0f px long (%.0f mm); "
                  "pen travel between them %.0f px "
                  "(%.0f mm), %.0f px in the order found; %.0f ms\n",
                  drawing.figures.paths, kinds.c_str(), drawing.featureEdges, drawing.triangles, drawing.figures.length,
                  drawing.figures.length * millimetresPerPixel, drawing.figures.penTravel,
                  drawing.figures.penTravel * millimetresPerPixel, drawing.penTravelUnordered, drawing.milliseconds);
    return line;
}
