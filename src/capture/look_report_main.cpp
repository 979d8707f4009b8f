// The look report: reads frames captured by ombral-capture and prints, as a
// table, the figures that say whether they read as pencil and ink (see
// capture/LookMetrics.h). Optional limits turn it into a check: the exit
// status is 1 when a figure passes its limit.

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "capture/LookMetrics.h"

namespace {

// Asked of stb_image at every load, so grey files and files with alpha also arrive as packed RGB
// and all frames share one layout.
constexpr int rgbChannels = 3;
// Local tone is compared over squares of this radius: a few stroke spacings.
constexpr int toneBlurRadius = 6;

// Goes to stdout for --help and to stderr after a parse error. The section names here must stay in
// step with the keys of sectionArity, and the limits with the names parse compares.
const char* const usage =
    "Usage: ombral-look-report [sections] [limits]\n"
    "Figures of captured PNG frames (see ombral-capture --hatching/--contours/--hold-camera).\n"
    "\n"
    "Sections (each may repeat):\n"
    "  --drawn F...              paper, mid-grey, ink and wash shares of drawn frames\n"
    "  --contours WITH WITHOUT   ink the contours add to one shot, and their line width\n"
    "  --tone A B                mean tone of one shot at two sizes\n"
    "  --lit-drawn LIT DRAWN     how well the drawing's local tone follows the lit image\n"
    "                            (blurred, and over 20-pixel tiles), and whether its\n"
    "                            strongest edges show in the drawing\n"
    "  --still F...              change between consecutive frames of a still shot\n"
    "Limits (exit status 1 when passed):\n"
    "  --max-tone-difference X   between the two frames of each --tone\n"
    "  --max-width-difference X  between the line widths (share of height) of the\n"
    "                            first two --contours sections\n";

// Copies the pixels into the frame so that stb's buffer can be freed here; the caller owns plain
// vectors and has nothing to release.
std::optional<FrameImage> readPng(const std::string& path)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, rgbChannels);
    if (pixels == nullptr)
        return std::nullopt;
    FrameImage frame;
    frame.width = width;
    frame.height = height;
    frame.rgb.assign(pixels, pixels + static_cast<std::size_t>(width) * height * rgbChannels);
    stbi_image_free(pixels);
    return frame;
}

// The frame's folder and name: the folder tells shots apart when frames
// share a name.
std::string fileName(const std::string& path)
{
    // "out/a/f.png" gives "a/f.png", while "f.png", "/f.png" and "a/f.png" come back whole.
    // Returning early for a slash at position 0 keeps slash - 1 below from wrapping round.
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return path;
    const std::size_t parent = path.find_last_of('/', slash - 1);
    return parent == std::string::npos ? path : path.substr(parent + 1);
}

// One section option with its frames in the order given. The kind keeps its leading dashes, as
// main compares it.
struct Section {
    std::string kind;
    std::vector<std::string> paths;
};

// What parse hands to main. Sections keep their command-line order, which decides the order of the
// table and which two --contours are compared; an unset limit means no check.
struct Request {
    std::vector<Section> sections;
    std::optional<double> maxToneDifference;
    std::optional<double> maxWidthDifference;
};

// Frames a section kind takes: exact count, or 0 for one or more.
const std::map<std::string, std::size_t> sectionArity = {
    {"--drawn", 0}, {"--contours", 2}, {"--tone", 2}, {"--lit-drawn", 2}, {"--still", 0}};

// Reads the arguments left to right, so limits may stand before, between or after sections. On
// false, error holds the reason and request may be partly filled, so it must not be used.
bool parse(int argc, char** argv, Request& request, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--max-tone-difference" || argument == "--max-width-difference") {
            char* end = nullptr;
            // A missing value becomes NAN, and the negated comparison below refuses it because
            // every comparison with NAN is false; writing it as value < 0.0 would let "nan"
            // through. The check on end refuses trailing text such as "0.1x".
            const double value = i + 1 < argc ? std::strtod(argv[i + 1], &end) : NAN;
            if (!(value >= 0.0) || end == nullptr || *end != '\0') {
                error = argument + " wants a number of at least 0";
                return false;
            }
            (argument == "--max-tone-difference" ? request.maxToneDifference : request.maxWidthDifference) = value;
            // Steps over the limit's value; the loop's own increment then moves on to the next
            // option.
            ++i;
            continue;
        }
        const auto arity = sectionArity.find(argument);
        if (arity == sectionArity.end()) {
            error = "unknown option '" + argument + "'";
            return false;
        }
        // Takes every following argument up to the next one that starts with two dashes. "--tone
        // a.png b.png --still c.png" thus gives a section of two frames and a section of one.
        Section section{argument, {}};
        while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
            section.paths.push_back(argv[++i]);
        // main indexes paths[0] and paths[1] without checking, so it relies on this count: --tone
        // with one or three frames is refused, and --drawn or --still needs at least one.
        const bool countOk = arity->second == 0 ? !section.paths.empty() : section.paths.size() == arity->second;
        if (!countOk) {
            error = argument + " takes " + (arity->second == 0 ? std::string("one or more frames")
                                                                : std::to_string(arity->second) + " frames");
            return false;
        }
        request.sections.push_back(section);
    }
    // Limits alone are an error too, since they would have nothing to check.
    if (request.sections.empty()) {
        error = "no frames given";
        return false;
    }
    return true;
}

// A label longer than 34 characters pushes its value to the right instead of being cut.
void row(const std::string& figure, double value, const std::string& frames)
{
    std::printf("%-34s %9.4f  %s\n", figure.c_str(), value, frames.c_str());
}

} // namespace

// Parses, loads every frame, then prints the sections in order. The exit status is 0 for a report
// within its limits, 1 when a limit is passed, and 2 for bad arguments or an unreadable frame.
int main(int argc, char** argv)
{
    // Help is recognised only as the sole argument; otherwise parse treats the word like any
    // other.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    Request request;
    std::string error;
    if (!parse(argc, argv, request, error)) {
        std::fprintf(stderr, "ombral-look-report: %s\n%s", error.c_str(), usage);
        return 2;
    }

    // Every frame is read before anything is printed: one unreadable file
    // ends the run with its name and no half table.
    std::map<std::string, FrameImage> frames;
    for (const Section& section : request.sections)
        for (const std::string& path : section.paths) {
            // Frames are keyed by the path as typed, so one that several sections name is decoded
            // once. The at() calls further down rely on every path being entered here.
            if (frames.count(path) != 0)
                continue;
            const auto frame = readPng(path);
            if (!frame) {
                std::fprintf(stderr, "ombral-look-report: cannot read %s\n", path.c_str());
                return 2;
            }
            frames.emplace(path, *frame);
        }

    // A passed limit is only noted, so the rest of the table is still printed before the exit
    // status tells of it.
    bool withinLimits = true;
    // One entry for each --contours section, in command-line order.
    std::vector<double> lineWidths;
    std::printf("%-34s %9s  %s\n", "figure", "value", "frames");
    for (const Section& s : request.sections) {
        if (s.kind == "--drawn") {
            for (const std::string& path : s.paths) {
                const ToneShares shares = toneShares(frames.at(path));
                row("drawn: paper share", shares.paper, fileName(path));
                row("drawn: mid-grey share", shares.midGrey, fileName(path));
                row("drawn: ink share", shares.ink, fileName(path));
                row("drawn: wash share (grey off strokes)", shares.wash, fileName(path));
            }
        } else if (s.kind == "--contours") {
            // The order of the two paths matters: the frame with contours comes first.
            const FrameImage& with = frames.at(s.paths[0]);
            const FrameImage& without = frames.at(s.paths[1]);
            const ContourFigures figures = contourFigures(with, without);
            const std::string names = fileName(s.paths[0]) + " vs " + fileName(s.paths[1]);
            row("contours: ink added (share)", figures.inkShare, names);
            // The dark share of each frame on its own, next to the added ink, shows how dark the
            // shot was before the contours.
            row("contours: dark pixels with", toneShares(with).ink, fileName(s.paths[0]));
            row("contours: dark pixels without", toneShares(without).ink, fileName(s.paths[1]));
            row("contours: median line width (px)", figures.medianWidthPixels, names);
            row("contours: line width / height", figures.widthShareOfHeight, names);
            // The share of the height is kept rather than the pixel width, so that shots of
            // different sizes can be compared.
            lineWidths.push_back(figures.widthShareOfHeight);
        } else if (s.kind == "--tone") {
            const double a = meanLuminance(frames.at(s.paths[0]));
            const double b = meanLuminance(frames.at(s.paths[1]));
            row("tone: mean", a, fileName(s.paths[0]));
            row("tone: mean", b, fileName(s.paths[1]));
            row("tone: difference", std::fabs(a - b), "");
            // Checked for each --tone section, and a difference equal to the limit still passes.
            // Means of 0.62 and 0.58 differ by 0.04: a limit of 0.03 prints the line and leads to
            // exit status 1, a limit of 0.05 does not.
            if (request.maxToneDifference && std::fabs(a - b) > *request.maxToneDifference) {
                std::printf("LIMIT: tone difference %.4f above %.4f\n", std::fabs(a - b), *request.maxToneDifference);
                withinLimits = false;
            }
        } else if (s.kind == "--lit-drawn") {
            // The lit frame comes first, then the drawing; the figures below rank tiles and edges
            // by the lit one, so swapping the paths changes their meaning.
            const FrameImage& lit = frames.at(s.paths[0]);
            const FrameImage& drawn = frames.at(s.paths[1]);
            const std::string names = fileName(s.paths[0]) + " vs " + fileName(s.paths[1]);
            row("tone follows light (correlation)", toneCorrelation(lit, drawn, toneBlurRadius), names);
            const TileToneFigures tiles = tileToneFigures(lit, drawn);
            row("tiles: tone rank correlation", tiles.rankCorrelation, names);
            row("tiles: ink in lit's brightest fifth", tiles.inkInBrightest, names);
            row("tiles: ink in lit's darkest fifth", tiles.inkInDarkest, names);
            const EdgeFigures edges = edgeFigures(lit, drawn);
            row("edges: lit's strongest, drawn too", edges.matchedShare, names);
            row("edges: lit's flattest, drawn step", edges.flatMatchedShare, names);
        } else if (s.kind == "--still") {
            // Frames are copied in the order given, because the change is measured between
            // neighbours. parse guarantees at least one, so paths[0] below exists.
            std::vector<FrameImage> sequence;
            for (const std::string& path : s.paths)
                sequence.push_back(frames.at(path));
            const StillFigures figures = stillFigures(sequence);
            const std::string names = std::to_string(s.paths.size()) + " frames from " + fileName(s.paths[0]);
            row("still: mean change per frame", figures.meanChange, names);
            row("still: share changing visibly", figures.changedShare, names);
        }
    }
    // Has to wait until all sections are done, as it needs two widths. Only the first two count,
    // and the row appears only when the limit was given.
    if (request.maxWidthDifference && lineWidths.size() >= 2) {
        const double difference = std::fabs(lineWidths[0] - lineWidths[1]);
        row("contours: width difference / height", difference, "first two --contours");
        // Widths of 0.0030 and 0.0025 differ by 0.0005, which passes a limit of 0.0004 and so
        // fails the run.
        if (difference > *request.maxWidthDifference) {
            std::printf("LIMIT: line width difference %.4f above %.4f\n", difference, *request.maxWidthDifference);
            withinLimits = false;
        }
    }
    // A failed check gives 1, kept apart from the 2 of a run that could not report.
    return withinLimits ? 0 : 1;
}
