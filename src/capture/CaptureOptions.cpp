/*
 * Turns the capture command line into a filled CaptureOptions or a single error text, and holds
 * the usage text. parseCaptureOptions registers the flags and the table from valueOptions with
 * CLI11. During the parse a value goes to its handler, which checks it and writes it into the
 * options. Only when the single values hold does checkCombination compare them with one another,
 * so it can rely on their ranges. The kind of output is not stored: outputKind derives it from the
 * output path whenever it is asked.
 */
#include "capture/CaptureOptions.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/ArgumentParsing.h"
#include "app/ArgumentValues.h"
#include "camera/FittedView.h"

namespace {

// Limits that keep a request within what GL targets and the encoder accept.
constexpr int minimumSide = 16;     // below this the blur and contour kernels see nothing
constexpr int maximumSide = 8192;   // the largest texture size drivers commonly offer
constexpr int maximumSamples = 16;  // the demo's own configuration maximum
constexpr int maximumFrameRate = 240;

// A vector page from 10 pixels per inch (a poster) to 2400 (finer than a
// plotter's step).
constexpr double minimumDotsPerInch = 10.0;
constexpr double maximumDotsPerInch = 2400.0;

// The three endings must stay in lower case, because endsWith lowers only the text it searches and
// not the suffix.
const char* const mp4Extension = ".mp4";
const char* const svgExtension = ".svg";
const char* const pdfExtension = ".pdf";

// Compares from the last character backwards, lowering the text's characters only: "show.MP4" ends
// with ".mp4", but a suffix written ".MP4" would match nothing.
bool endsWith(const std::string& text, const std::string& suffix)
{
    // The comparison below walks the whole suffix, so a shorter text would be read past its
    // beginning.
    if (text.size() < suffix.size())
        return false;
    // The suffix is the first range, so its characters arrive as wanted and the text's as actual.
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold in a non-ASCII path.
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char wanted, char actual) { return std::tolower(static_cast<unsigned char>(actual)) == wanted; });
}

// Reads "WIDTHxHEIGHT".
bool parseSize(const std::string& text, int& width, int& height)
{
    // Both sides must lie within the same limits. On failure width and height keep their old
    // values.
    const auto size = parsePixelSize(text, minimumSide, maximumSide);
    if (!size)
        return false;
    width = size->width;
    height = size->height;
    return true;
}

// Reads a blend factor from 0 to 1, both ends included; "1.2" gives no value, as does text that is
// no number. The range is checked in double, before the narrowing to float.
std::optional<float> parseBlend(const std::string& text)
{
    const auto value = parseSeconds(text);
    if (!value || *value < 0.0 || *value > 1.0)
        return std::nullopt;
    return static_cast<float>(*value);
}

// Reads the comma-separated times of --at into ascending order without duplicates: "53,8,53"
// becomes 8, 53. One bad item refuses the whole list, and times may then hold the items read
// before it, so the caller must not use it after a false.
bool parseTimeList(const std::string& text, std::vector<double>& times)
{
    times.clear();
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto seconds = parseSeconds(item);
        if (!seconds || *seconds <= 0.0)
            return false;
        times.push_back(*seconds);
    }
    // getline yields no empty item after a trailing comma, so "8," would pass as 8 without the
    // second test. The empty check has to come first: an empty text leaves no times, and back()
    // must not be called on it.
    if (times.empty() || text.back() == ',')
        return false;
    std::sort(times.begin(), times.end());
    // unique drops only neighbouring equals, so it depends on the sort above. The duplicates must
    // go because checkCombination counts the times: "--at 3,3" is one still and is accepted for an
    // .svg.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return true;
}

// Each option: its value check, writing into the options; returns an error
// text or an empty string.
using OptionHandler = std::function<std::string(const std::string&, CaptureOptions&)>;

// One row of the option table. The handler takes the raw text, so the range check and the wording
// of its error stay together.
struct ValueOption {
    const char* names; // as CLI11 takes them: "-o,--output"
    OptionHandler handler;
};

// The table of options that take a value, built at the first call and shared afterwards. To add an
// option, add a row here, a field in CaptureOptions and its lines in captureUsage. The lambdas
// spell out their return type because a bare {} and a string expression give the compiler nothing
// common to deduce.
const std::vector<ValueOption>& valueOptions()
{
    static const std::vector<ValueOption> handlers = {
        {"--size", [](const std::string& value, CaptureOptions& o) -> std::string {
             if (!parseSize(value, o.width, o.height))
                 return "--size wants WIDTHxHEIGHT, each " + std::to_string(minimumSide) + " to " +
                        std::to_string(maximumSide) + ", got '" + value + "'";
             return {};
         }},
        {"--samples", [](const std::string& value, CaptureOptions& o) -> std::string {
             const auto samples = parseInteger(value);
             // The test for a missing value comes first, since the comparisons read through the
             // optional. The range check also makes the later cast to int lossless.
             if (!samples || *samples < 1 || *samples > maximumSamples)
                 return "--samples wants 1 to " + std::to_string(maximumSamples) + ", got '" + value + "'";
             o.samples = static_cast<int>(*samples);
             return {};
         }},
        {"--fps", [](const std::string& value, CaptureOptions& o) -> std::string {
             const auto rate = parseInteger(value);
             if (!rate || *rate < 1 || *rate > maximumFrameRate)
                 return "--fps wants 1 to " + std::to_string(maximumFrameRate) + ", got '" + value + "'";
             o.framesPerSecond = static_cast<int>(*rate);
             return {};
         }},
        {"--from", [](const std::string& value, CaptureOptions& o) -> std::string {
             const auto seconds = parseSeconds(value);
             // Zero is allowed here but not for --to: the range leaves out its start and includes
             // its end, so a range from 0 is valid while one ending at 0 holds nothing.
             if (!seconds || *seconds < 0.0)
                 return "--from wants show seconds of 0 or more, got '" + value + "'";
             o.from = *seconds;
             return {};
         }},
        {"--to", [](const std::string& value, CaptureOptions& o) -> std::string {
             const auto seconds = parseSeconds(value);
             if (!seconds || *seconds <= 0.0)
                 return "--to wants show seconds above 0, got '" + value + "'";
             o.to = *seconds;
             return {};
         }},
        {"--at", [](const std::string& value, CaptureOptions& o) -> std::string {
             if (!parseTimeList(value, o.stillTimes))
                 return "--at wants show seconds above 0, separated by commas, got '" + value + "'";
             return {};
         }},
        {"--preroll-step", [](const std::string& value, CaptureOptions& o) -> std::string {
             const auto seconds = parseSeconds(value);
             // A zero step would make no headway towards the first written frame, so it is refused
             // along with negative ones.
             if (!seconds || *seconds <= 0.0)
                 return "--preroll-step wants seconds above 0, got '" + value + "'";
             o.prerollStep = *seconds;
             return {};
         }},
        {"--hatching", [](const std::string& value, CaptureOptions& o) -> std::string {
             // The result is stored before it is checked: an empty optional is both the sign of a
             // refused value and the field's unset state. --contours works the same way.
             o.hatchingBlend = parseBlend(value);
             return o.hatchingBlend ? std::string() : "--hatching wants a blend from 0 to 1, got '" + value + "'";
         }},
        {"--contours", [](const std::string& value, CaptureOptions& o) -> std::string {
             o.contourBlend = parseBlend(value);
             return o.contourBlend ? std::string() : "--contours wants a blend from 0 to 1, got '" + value + "'";
         }},
        {"--scene", [](const std::string& value, CaptureOptions& o) -> std::string {
             // An empty scene means that the show is played, so an empty value has to be refused
             // here or it would silently select the show.
             if (value.empty())
                 return "--scene wants a model file";
             o.scene = value;
             return {};
         }},
        {"--orbit", [](const std::string& value, CaptureOptions& o) -> std::string {
             const auto seconds = parseSeconds(value);
             // This time is also the default length of the captured range, so it has to be
             // positive.
             if (!seconds || *seconds <= 0.0)
                 return "--orbit wants seconds per turn above 0, got '" + value + "'";
             o.orbitSeconds = *seconds;
             return {};
         }},
        {"--look", [](const std::string& value, CaptureOptions& o) -> std::string {
             // An unset look selects the default file beside the model. An empty string would
             // count as set, so it is kept out of the optional.
             if (value.empty())
                 return "--look wants a look file";
             o.look = value;
             return {};
         }},
        {"-o,--output", [](const std::string& value, CaptureOptions& o) -> std::string {
             if (value.empty())
                 return "--output wants a path";
             o.output = value;
             return {};
         }},
        {"--dpi", [](const std::string& value, CaptureOptions& o) -> std::string {
             // Any finite number, read as seconds are.
             const auto dots = parseSeconds(value);
             // The limits are cast to int for the message because to_string on a double prints six
             // decimals: "10.000000" instead of "10".
             if (!dots || *dots < minimumDotsPerInch || *dots > maximumDotsPerInch)
                 return "--dpi wants " + std::to_string(static_cast<int>(minimumDotsPerInch)) + " to " +
                        std::to_string(static_cast<int>(maximumDotsPerInch)) + " pixels per inch, got '" + value + "'";
             o.dotsPerInch = *dots;
             return {};
         }},
        {"--frame-log", [](const std::string& value, CaptureOptions& o) -> std::string {
             // An empty frameLog stands for no log, so an empty value would otherwise pass as if
             // the option had not been given.
             if (value.empty())
                 return "--frame-log wants a file";
             o.frameLog = value;
             return {};
         }},
    };
    return handlers;
}

// Checks the options against each other and returns the first conflict as text, or an empty
// string. The order matters: the still branch returns early, so the range and video checks below
// it see only range captures.
std::string checkCombination(const CaptureOptions& options)
{
    // Both options matter only for an own model. If both are given without one, the message names
    // --orbit.
    if (options.scene.empty() && (options.orbitSeconds || options.look))
        return std::string(options.orbitSeconds ? "--orbit" : "--look") + " goes with --scene";
    const bool vectors = options.outputKind() == OutputKind::vectorDrawing;
    // Whether --dpi was given is not recorded; the value is compared with that of a
    // default-constructed CaptureOptions. An explicit "--dpi 96" therefore counts as not given.
    if (!vectors && (options.withShading || options.dotsPerInch != CaptureOptions{}.dotsPerInch))
        return std::string(options.withShading ? "--with-shading" : "--dpi") + " goes with an .svg or .pdf output";
    // Zero stills, meaning a range, is refused as well as two or more. Past this line a vector
    // output has exactly one time.
    if (vectors && options.stillTimes.size() != 1)
        return "an .svg or .pdf output holds one still: give one time with --at, not a range";
    if (!options.stillTimes.empty()) {
        if (options.outputKind() == OutputKind::mp4Video)
            return "--at writes PNG stills: give a folder as --output, not an .mp4 file";
        // --from counts as given when it differs from its default of 0, so "--from 0" beside --at
        // is accepted.
        if (options.to || options.from != 0.0)
            return "--at and --from/--to exclude each other";
        return {};
    }
    // Equal ends are refused too, since the range excludes its start: 10 to 10 holds no frame.
    // With --to unset nothing is compared here, because the end is not yet known; runCapture
    // refuses a schedule without written frames.
    if (options.to && *options.to <= options.from)
        return "--to must lie after --from";
    // H.264 in the player-friendly 4:2:0 layout halves both sides.
    if (options.outputKind() == OutputKind::mp4Video && (options.width % 2 != 0 || options.height % 2 != 0))
        return "--size must be even in both sides for an MP4 video";
    return {};
}

} // namespace

// Looks only at the path's text, never at the disk. "ship.SVG" is a vector drawing, while a path
// with none of the three endings, such as "capture" or "out.mov", names a folder for PNG frames.
OutputKind CaptureOptions::outputKind() const
{
    if (endsWith(output, mp4Extension))
        return OutputKind::mp4Video;
    return endsWith(output, svgExtension) || endsWith(output, pdfExtension) ? OutputKind::vectorDrawing
                                                                           : OutputKind::pngFrames;
}

// The capture run takes both the orbit's speed and the default end of the range from here, which
// keeps the range at exactly one turn. The fallback comes from OrbitSettings, so the default is
// not repeated.
double CaptureOptions::secondsPerTurn() const
{
    return orbitSeconds.value_or(OrbitSettings{}.secondsPerTurn);
}

// Parses in two stages, single values and then combinations, and returns at the first error. The
// options may be partly filled when an error is set, so callers have to check ok() before using
// them.
ParsedOptions parseCaptureOptions(const std::vector<std::string>& arguments)
{
    ParsedOptions parsed;
    CaptureOptions& options = parsed.options;

    CLI::App app;
    // The usage text is our own (captureUsage); unknown words are reported
    // in our words, below.
    app.set_help_flag();
    // Makes CLI11 collect unknown words instead of throwing on them; they are picked up from
    // remaining() after the parse.
    app.allow_extras();
    // CLI11 copies these defaults into an option when it is added, so this has to come before the
    // options below. With "--fps 24 --fps 60" the handler receives 60.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // An ordinary flag under the usual names, possible because CLI11's own help flag was removed
    // above. It does not stop the parse, so the other arguments are still read and checked.
    app.add_flag("-h,--help", options.helpRequested);
    bool noProgress = false;
    app.add_flag("--no-progress", noProgress);
    app.add_flag("--hold-camera", options.holdCamera);
    app.add_flag("--count-shading", options.countShading);
    app.add_flag("--with-shading", options.withShading);
    for (const ValueOption& option : valueOptions()) {
        const OptionHandler& handler = option.handler;
        // The handler is copied into the callback, while options is held by reference to the local
        // result. That reference is valid because the callbacks run during the parse below, before
        // this function returns.
        app.add_option_function<std::string>(option.names, [&options, handler](const std::string& value) {
            const std::string error = handler(value, options);
            // Throwing is how a callback reports a refused value to CLI11; a plain return would
            // count as success.
            if (!error.empty())
                throw CLI::ValidationError(error);
        });
    }

    parsed.error = parseArguments(app, arguments);
    if (!parsed.error.empty())
        return parsed;
    // The command line has only the negative form, so the flag is read into a local and inverted
    // here.
    options.showProgress = !noProgress;
    if (!app.remaining().empty()) {
        parsed.error = "unknown option '" + app.remaining().front() + "'";
        return parsed;
    }
    // A request for help is not refused over a conflict such as --orbit without --scene.
    if (!options.helpRequested)
        parsed.error = checkCombination(options);
    return parsed;
}

// The program name is inserted into the first line and the examples. The defaults and limits in
// the text, such as 1280x720, 4 samples and 96 pixels per inch, are written out by hand and must
// be changed together with CaptureOptions.
std::string captureUsage(const std::string& programName)
{
    return "Usage: " + programName + " [options]\n"
           "Plays the ombral show at a fixed time step, without a window or display, and\n"
           "writes its frames: PNG files, single stills, or an MP4 video with the music.\n"
           "Run it where the demo runs: assets/ and models/scene/ are read from the\n"
           "working directory; assets/config.ini is not read (the options give the size\n"
           "and samples). Without a usable DISPLAY it starts its own Xvfb.\n"
           "\n"
           "Options:\n"
           "  -o, --output PATH      a folder for PNG frames (frame_00000.png, ...), a\n"
           "                         file ending in .mp4 for a video with the music track\n"
           "                         (needs Debian's ffmpeg), or, with one --at time, a\n"
           "                         file ending in .svg or .pdf for the frame's lines\n"
           "                         as vectors, found on the meshes (silhouettes,\n"
           "                         creases, borders, material borders: one named\n"
           "                         group or outline entry each); default: capture\n"
           "      --dpi N            an .svg or .pdf page's pixels per inch (default\n"
           "                         96): the page is the frame's size in millimetres\n"
           "      --with-shading     an .svg or .pdf page has the drawn frame under\n"
           "                         its lines (default: lines only, for a plotter)\n"
           "      --from SECONDS     start of the show range; the first frame shows\n"
           "                         FROM + 1/FPS (default 0)\n"
           "      --to SECONDS       end of the range, the time of the last frame\n"
           "                         (default: the end of the show)\n"
           "      --at T1,T2,...     only single PNG stills at these show times\n"
           "                         (at_T.png in the output folder)\n"
           "      --fps N            frames per second, the fixed time step (default 30)\n"
           "      --size WxH         frame size in pixels (default 1280x720)\n"
           "      --samples N        multisample count (default 4)\n"
           "      --preroll-step S   time step for playing the show up to the first\n"
           "                         frame (default: the frame step; a coarser step is\n"
           "                         faster but not frame-identical to a full run)\n"
           "      --hatching B       hold the pencil blend at B (0 lit .. 1 drawn)\n"
           "                         instead of the script's value\n"
           "      --contours B       hold the contour blend at B (0 none .. 1 full ink)\n"
           "      --hold-camera      keep the camera where it is at the first written\n"
           "                         frame while the show plays on (a still shot)\n"
           "      --scene FILE       instead of the show, this model (any format Assimp\n"
           "                         reads: glTF, OBJ, FBX, Collada, PLY, STL, ...)\n"
           "                         turning on its own in ink and pencil, without\n"
           "                         music; times are seconds along its orbit and the\n"
           "                         range ends after one turn\n"
           "      --orbit SECONDS    one turn of --scene's orbit (default 20)\n"
           "      --look FILE        --scene's look file (default: NAME.look.ini beside\n"
           "                         the model, if there)\n"
           "      --count-shading    the scene program counts how often it runs past\n"
           "                         the depth test: a line gives it per pixel (the\n"
           "                         same frames, built to measure, a little slower)\n"
           "      --frame-log FILE   also write each written frame's times to this CSV\n"
           "                         file: frame (its number among the written frames),\n"
           "                         show_time (s), each GPU pass, the CPU update and\n"
           "                         submit in ms (empty where a pass did not run),\n"
           "                         wall_ms; the pre-roll's frames are not logged\n"
           "      --no-progress      no progress bar\n"
           "  -h, --help             this text\n"
           "\n"
           "At the end a table gives the time of each render pass (GPU timer queries)\n"
           "and of the CPU update and submission, per frame, over the written frames;\n"
           "where the driver counts them, a line gives each pass's fragment shader\n"
           "invocations per pixel.\n"
           "\n"
           "Examples:\n"
           "  " + programName + " -o show.mp4\n"
           "  " + programName + " --at 8,53,79.5 --size 640x360 -o gallery\n"
           "  " + programName + " --from 10 --to 12 -o frames\n"
           "  " + programName + " --scene ship.glb --orbit 10 -o spin.mp4\n"
           "  " + programName + " --scene ship.glb --at 3 -o ship.svg\n";
}
