/*
 * Builds a CLI11 parser whose option callbacks check each value and store it in the options being
 * returned, then turns the outcome into help text, a one-line error or accepted options. Parse
 * errors are looked at first, then leftover words, then option combinations, and the first failure
 * returns. Applying the options is a separate step that writes only the values given into the
 * shared settings, so it has to follow the reading of the configuration file for them to win.
 */
#include "app/CommandLine.h"

#include <sstream>

#include <CLI/CLI.hpp>

#include "app/ArgumentParsing.h"
#include "app/ArgumentValues.h"
#include "app/Globals.h"
#include "render/ShowScript.h"

namespace {

// The same bounds the capture tool takes: below 16 pixels the blur and
// contour kernels see nothing, 8192 is the largest texture drivers commonly
// offer, 16 samples the configuration file's own maximum.
constexpr int minimumSide = 16;
constexpr int maximumSide = 8192;
constexpr int maximumSamples = 16;

const char* const description =
    "Plays the ombral show in a window. Settings given here override\n"
    "assets/config.ini for this run. Keys: P pause, Left/Right 5 s back/forward,\n"
    "Home restart, F5 reload shaders, F3 timing overlay, F2 free flight, F6/F7\n"
    "brightness, F11 full screen, Space print the camera, Escape quit. With\n"
    "--scene: P pauses the turn, Home returns to the fitted view, H and C fade\n"
    "the hatching and the contours out and back in, F4 shows the look panel\n"
    "(its Save writes the look file), V writes the view's lines as an SVG\n"
    "beside the model (NAME.lines.svg) and prints its path.";

// The stream's default format drops trailing zeros, so 90.0 reads "90" in the error line where
// std::to_string would give "90.000000".
std::string secondsText(double seconds)
{
    std::ostringstream text;
    text << seconds;
    return text.str();
}

// The callbacks keep a reference to options and run while the arguments are parsed, so options
// must outlive the parsing. A ValidationError thrown in one is caught in parseArguments, and its
// text becomes the error line.
void addValueOptions(CLI::App& app, ViewerOptions& options)
{
    const double length = showLength();
    app.add_option_function<std::string>(
           "--start",
           [&options, length](const std::string& value) {
               const auto seconds = parseSeconds(value);
               // Both ends are accepted: 0 and the full show length pass, -0.5 does not. NaN needs
               // no test here because parseSeconds already refuses it.
               if (!seconds || *seconds < 0.0 || *seconds > length)
                   throw CLI::ValidationError("--start wants show seconds from 0 to " + secondsText(length) +
                                              ", got '" + value + "'");
               options.start = *seconds;
           },
           "begin the show at this moment, as if played up to it")
        ->type_name("SECONDS");
    app.add_option_function<std::string>(
           "--size",
           [&options](const std::string& value) {
               // The result is stored before it is tested, so a refused value leaves options.size
               // empty.
               options.size = parsePixelSize(value, minimumSide, maximumSide);
               if (!options.size)
                   throw CLI::ValidationError("--size wants WIDTHxHEIGHT, each " + std::to_string(minimumSide) +
                                              " to " + std::to_string(maximumSide) + ", got '" + value + "'");
           },
           "window size in pixels")
        ->type_name("WxH");
    app.add_option_function<std::string>(
           "--samples",
           [&options](const std::string& value) {
               const auto samples = parseInteger(value);
               // The range is tested on the long, so the cast to int below cannot change the
               // value.
               if (!samples || *samples < 1 || *samples > maximumSamples)
                   throw CLI::ValidationError("--samples wants 1 to " + std::to_string(maximumSamples) +
                                              ", got '" + value + "'");
               options.samples = static_cast<int>(*samples);
           },
           "multisample count")
        ->type_name("N");
    app.add_option_function<std::string>(
           "--scene",
           [&options](const std::string& value) {
               // An empty scene stands for "no scene" in the later --look check, so an empty name
               // is refused here.
               if (value.empty())
                   throw CLI::ValidationError("--scene wants a model file");
               options.scene = value;
           },
           "show this model (any format Assimp reads) turning on its own, drawn in ink and pencil, "
           "instead of the show; P pauses the turn, Home returns to the first view")
        ->type_name("FILE");
    app.add_option_function<std::string>(
           "--look",
           [&options](const std::string& value) {
               if (value.empty())
                   throw CLI::ValidationError("--look wants a look file");
               options.look = value;
           },
           "the look file of --scene's model (default: NAME.look.ini beside the model, if there)")
        ->type_name("FILE");
    app.add_option_function<std::string>(
           "--frame-log",
           [&options](const std::string& value) {
               // An empty frameLog means no log, so an empty name is an error instead of quietly
               // turning the log off.
               if (value.empty())
                   throw CLI::ValidationError("--frame-log wants a file");
               options.frameLog = value;
           },
           "write each frame's times to this CSV file: frame, show_time (s), each GPU pass and the CPU "
           "update and submit in ms (empty where a pass did not run), wall_ms (the frame on the wall clock); "
           "the passes are timed only with it")
        ->type_name("FILE");
}

} // namespace

ViewerCommandLine parseViewerCommandLine(const std::vector<std::string>& arguments)
{
    ViewerCommandLine parsed;
    ViewerOptions& options = parsed.options;

    CLI::App app(description, "ombral");
    // The last of a repeated option counts: "--samples 4 --samples 8" gives 8. This must precede
    // the adding of options, since CLI11 copies the defaults into each option as it is created.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Unknown words are reported in our words, below.
    app.allow_extras();
    addValueOptions(app, options);
    CLI::Option* fullscreen = app.add_flag("--fullscreen", "full screen on the primary monitor");
    // CLI11 makes the exclusion mutual, so giving both flags is a parse error in either order.
    CLI::Option* windowed = app.add_flag("--windowed", "in a window")->excludes(fullscreen);

    try {
        parsed.error = parseArguments(app, arguments);
    } catch (const CLI::CallForHelp&) {
        // The error stays empty here, so ok() is also true for a help request; callers need
        // helpRequested to tell the two apart.
        parsed.helpRequested = true;
        parsed.helpText = app.help();
        return parsed;
    }
    if (!parsed.error.empty())
        return parsed;
    // Only the first leftover word is named: "--foo bar" reports '--foo'.
    if (!app.remaining().empty()) {
        parsed.error = "unknown argument '" + app.remaining().front() + "'";
        return parsed;
    }
    // Tested once the whole line is parsed, so --look may stand before or after --scene.
    if (options.look && options.scene.empty()) {
        parsed.error = "--look goes with --scene";
        return parsed;
    }
    // With neither flag the optional stays empty, and applyViewerOptions then keeps the configured
    // setting.
    if (*fullscreen)
        options.fullscreen = true;
    else if (*windowed)
        options.fullscreen = false;
    return parsed;
}

void applyViewerOptions(const ViewerOptions& options)
{
    if (options.size) {
        screenWidth = static_cast<std::uint32_t>(options.size->width);
        screenHeight = static_cast<std::uint32_t>(options.size->height);
    }
    if (options.samples)
        msaaSamples = *options.samples;
    if (options.fullscreen)
        fullscreen = *options.fullscreen;
}
