#pragma once
// The capture tool's command line: what to render (a time range of the show,
// or single frames at chosen show times), how (size, samples, frame rate)
// and where (a folder of PNG frames or an MP4 file). GL-free.

#include <optional>
#include <string>
#include <vector>

#include "camera/ShowSteps.h"

// Where the frames go, decided by the output path: a still's lines go to an
// .svg or .pdf file.
enum class OutputKind { pngFrames, mp4Video, vectorDrawing };

struct CaptureOptions {
    int width = 1280;
    int height = 720;
    int samples = 4;
    int framesPerSecond = showFramesPerSecond;
    double from = 0.0;                 // show seconds; the range is (from, to]
    std::optional<double> to;          // unset: the end of the show
    std::vector<double> stillTimes;    // --at: single frames instead of a range
    std::optional<double> prerollStep; // unset: the frame step
    // Look development: the script's blend factors held at fixed values, so
    // one shot can be rendered lit, drawn, with and without contours.
    std::optional<float> hatchingBlend;
    std::optional<float> contourBlend;
    // The camera stays where it is at the first written frame while the show
    // plays on: a still shot, for judging how steady the drawing is.
    bool holdCamera = false;
    // A person's own model turning on its own instead of the show: the
    // range is one turn of the orbit unless --to says otherwise, without
    // music.
    std::string scene;
    std::optional<double> orbitSeconds;  // one turn; unset: the orbit's 20 s
    std::optional<std::string> look;     // unset: NAME.look.ini beside it, if there
    std::string output = "capture";
    // The scene program counts its own invocations past the depth test (a
    // measuring build: same frames, a little slower).
    bool countShading = false;
    std::string frameLog; // a CSV of the written frames' times; empty: none
    // A vector drawing's page: pixels per inch on paper, and the drawn frame
    // under the lines.
    double dotsPerInch = 96.0;
    bool withShading = false;
    bool showProgress = true;
    bool helpRequested = false;

    OutputKind outputKind() const;
    double frameStep() const { return 1.0 / framesPerSecond; }
    double secondsPerTurn() const;
};

// The parsed options, or the reason they were refused.
struct ParsedOptions {
    CaptureOptions options;
    std::string error; // empty when parsing succeeded
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name with CLI11. Accepts
// "--name value" and
// "--name=value"; the last occurrence of an option wins.
ParsedOptions parseCaptureOptions(const std::vector<std::string>& arguments);

// The --help text.
std::string captureUsage(const std::string& programName);
