#pragma once
// The viewer's command line: where the show starts and the window settings
// that stand in for assets/config.ini for one run. Parsed with CLI11; no
// window system or GL here.

#include <optional>
#include <string>
#include <vector>

#include "app/WindowSize.h"

struct ViewerOptions {
    std::optional<double> start; // show seconds to begin at
    std::optional<PixelSize> size;
    std::optional<int> samples;
    std::optional<bool> fullscreen; // --fullscreen true, --windowed false
    std::string scene;               // an own model shown instead of the show
    std::optional<std::string> look; // its look file, else the one beside it
    std::string frameLog;            // a CSV of per-frame times; empty: none, nothing timed
};

struct ViewerCommandLine {
    ViewerOptions options;
    bool helpRequested = false;
    std::string helpText; // filled when help was asked for
    std::string error;    // one line, empty when the arguments were accepted
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name.
ViewerCommandLine parseViewerCommandLine(const std::vector<std::string>& arguments);

// Puts the given settings over those read from the configuration file.
void applyViewerOptions(const ViewerOptions& options);
