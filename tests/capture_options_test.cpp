/*
 * Checks how command-line arguments become CaptureOptions. Each test hands a list of strings to
 * parseCaptureOptions and looks at the ParsedOptions that comes back, which carries the options
 * and an error text. Accepted and refused command lines are kept in tables, and the loops over
 * them print the arguments of a failing row. The other tests cover the defaults, the output kind,
 * the flags and the usage text. No state is shared, so the tests can run in any order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/CaptureOptions.h"

namespace {

// Takes a braced list, so parse({}) is an empty command line. The program's own name is not part
// of the list: a first argument that is no option is refused as unknown.
ParsedOptions parse(const std::vector<std::string>& arguments)
{
    return parseCaptureOptions(arguments);
}

TEST(CaptureOptions, DefaultsAreAWholeShowAt1280x720FourSamplesThirtyFrames)
{
    const ParsedOptions parsed = parse({});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const CaptureOptions& o = parsed.options;
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.samples, 4);
    EXPECT_EQ(o.framesPerSecond, 30);
    EXPECT_EQ(o.from, 0.0);
    // Unset is a state of its own here, distinct from every number a user could type.
    EXPECT_FALSE(o.to.has_value());
    EXPECT_TRUE(o.stillTimes.empty());
    EXPECT_FALSE(o.prerollStep.has_value());
    EXPECT_EQ(o.output, "capture");
    EXPECT_EQ(o.outputKind(), OutputKind::pngFrames);
    EXPECT_TRUE(o.showProgress);
    EXPECT_FALSE(o.helpRequested);
}

// One command line with all the values it must lead to. The options it does not mention are listed
// with their defaults, so a parser that disturbs a neighbouring field is caught as well.
struct AcceptedCase {
    std::vector<std::string> arguments;
    int width, height, samples, fps;
    // A negative number is free to mark this, because --to must be above 0 to be accepted.
    double from, to; // to < 0: unset
    std::string output;
};

TEST(CaptureOptions, AcceptsEachOptionInBothSpellings)
{
    const std::vector<AcceptedCase> cases = {
        {{"--size", "320x180"}, 320, 180, 4, 30, 0.0, -1.0, "capture"},
        {{"--size=640x360"}, 640, 360, 4, 30, 0.0, -1.0, "capture"},
        {{"--samples", "1"}, 1280, 720, 1, 30, 0.0, -1.0, "capture"},
        {{"--samples=16"}, 1280, 720, 16, 30, 0.0, -1.0, "capture"},
        {{"--fps", "60"}, 1280, 720, 4, 60, 0.0, -1.0, "capture"},
        {{"--from", "10.5", "--to", "12"}, 1280, 720, 4, 30, 10.5, 12.0, "capture"},
        {{"--from=0", "--to=0.5"}, 1280, 720, 4, 30, 0.0, 0.5, "capture"},
        {{"-o", "out dir"}, 1280, 720, 4, 30, 0.0, -1.0, "out dir"},
        {{"--output=show.mp4"}, 1280, 720, 4, 30, 0.0, -1.0, "show.mp4"},
        // The last occurrence wins.
        {{"--fps", "24", "--fps", "25"}, 1280, 720, 4, 25, 0.0, -1.0, "capture"},
        // Odd sizes are fine for PNG frames.
        {{"--size", "321x181"}, 321, 181, 4, 30, 0.0, -1.0, "capture"},
    };
    for (const AcceptedCase& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        // An assertion ends the whole test at the first refused row, since its options would not
        // be worth comparing.
        ASSERT_TRUE(parsed.ok()) << c.arguments.front() << ": " << parsed.error;
        const CaptureOptions& o = parsed.options;
        EXPECT_EQ(o.width, c.width) << c.arguments.front();
        EXPECT_EQ(o.height, c.height) << c.arguments.front();
        EXPECT_EQ(o.samples, c.samples) << c.arguments.front();
        EXPECT_EQ(o.framesPerSecond, c.fps) << c.arguments.front();
        EXPECT_DOUBLE_EQ(o.from, c.from) << c.arguments.front();
        EXPECT_EQ(o.to.has_value(), c.to >= 0.0) << c.arguments.front();
        // The line above has compared presence. The value is read only if there is one, because
        // dereferencing an empty optional is undefined.
        if (o.to)
            EXPECT_DOUBLE_EQ(*o.to, c.to) << c.arguments.front();
        EXPECT_EQ(o.output, c.output) << c.arguments.front();
    }
}

TEST(CaptureOptions, RefusesBadValuesWithAReasonNamingTheOption)
{
    // The second string must occur somewhere in the error text. It may be just the option's name
    // or a longer phrase where the reason matters.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--size", "320"}, "--size"},
        {{"--size", "320x"}, "--size"},
        {{"--size", "8x8"}, "--size"},
        {{"--size", "100000x100"}, "--size"},
        {{"--size", "-320x180"}, "--size"},
        {{"--samples", "0"}, "--samples"},
        {{"--samples", "17"}, "--samples"},
        {{"--samples", "four"}, "--samples"},
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "29.97"}, "--fps"},
        {{"--fps", "1000"}, "--fps"},
        {{"--from", "-1"}, "--from"},
        {{"--from", "nan"}, "--from"},
        {{"--to", "0"}, "--to"},
        {{"--to", "1e999"}, "--to"},
        {{"--from", "5", "--to", "5"}, "--to"},
        {{"--from", "6", "--to", "5"}, "--to"},
        {{"--at", "0"}, "--at"},
        {{"--at", "3,,4"}, "--at"},
        {{"--at", "3,"}, "--at"},
        {{"--at", "-2"}, "--at"},
        {{"--at", "3", "--from", "1"}, "--at"},
        {{"--at", "3", "-o", "still.mp4"}, "--at"},
        {{"--size", "321x180", "-o", "show.mp4"}, "--size must be even"},
        {{"--preroll-step", "0"}, "--preroll-step"},
        {{"--hatching", "1.5"}, "--hatching"},
        {{"--hatching", "-0.1"}, "--hatching"},
        {{"--hatching", "half"}, "--hatching"},
        {{"--contours", "2"}, "--contours"},
        {{"--contours", "nan"}, "--contours"},
        {{"--output", ""}, "--output"},
        {{"--fps"}, "--fps needs a value"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"show.mp4"}, "unknown option 'show.mp4'"},
        {{"-o", "lines.svg"}, "one time with --at"},
        {{"--at", "3,4", "-o", "lines.pdf"}, "one time with --at"},
        {{"--from", "1", "--to", "2", "-o", "lines.svg"}, "one time with --at"},
        {{"--at", "3", "--dpi", "5", "-o", "lines.svg"}, "--dpi"},
        {{"--at", "3", "--dpi", "300"}, "--dpi goes with an .svg or .pdf"},
        {{"--at", "3", "--with-shading", "-o", "stills"}, "--with-shading goes with"},
    };
    for (const auto& [arguments, expected] : cases) {
        const ParsedOptions parsed = parse(arguments);
        // Rebuilds the command line for the failure message. The checks below do not stop the
        // loop, so one run shows all the failing rows.
        std::string joined;
        for (const std::string& argument : arguments)
            joined += argument + " ";
        EXPECT_FALSE(parsed.ok()) << joined;
        EXPECT_NE(parsed.error.find(expected), std::string::npos) << joined << "-> " << parsed.error;
    }
}

TEST(CaptureOptions, StillTimesAreSortedWithoutRepeats)
{
    // The second 8 is dropped and the rest sorted by value, so the resulting times strictly
    // increase whatever order was typed.
    const ParsedOptions parsed = parse({"--at", "53,8,79.5,8"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.stillTimes, (std::vector<double>{8.0, 53.0, 79.5}));
}

TEST(CaptureOptions, BlendOverridesAndTheHeldCameraAreOffUnlessAsked)
{
    const CaptureOptions plain = parse({}).options;
    EXPECT_FALSE(plain.hatchingBlend.has_value());
    EXPECT_FALSE(plain.contourBlend.has_value());
    EXPECT_FALSE(plain.holdCamera);

    const ParsedOptions held = parse({"--hatching", "1", "--contours=0.25", "--hold-camera"});
    ASSERT_TRUE(held.ok()) << held.error;
    // An empty optional never equals a plain value, so this checks presence and value at once. 1,
    // 0.25 and 0 are exact in binary, which makes the exact comparison sound.
    EXPECT_EQ(held.options.hatchingBlend, 1.0f);
    EXPECT_EQ(held.options.contourBlend, 0.25f);
    EXPECT_TRUE(held.options.holdCamera);
    // 0 is a value of its own: the lit image, no contours.
    EXPECT_EQ(parse({"--hatching", "0"}).options.hatchingBlend, 0.0f);
}

TEST(CaptureOptions, OutputKindFollowsTheExtension)
{
    EXPECT_EQ(parse({"-o", "show.mp4"}).options.outputKind(), OutputKind::mp4Video);
    EXPECT_EQ(parse({"-o", "SHOW.MP4"}).options.outputKind(), OutputKind::mp4Video);
    EXPECT_EQ(parse({"-o", "frames"}).options.outputKind(), OutputKind::pngFrames);
    // Without a dot the name has no extension, so it means PNG frames although it spells mp4.
    EXPECT_EQ(parse({"-o", "mp4"}).options.outputKind(), OutputKind::pngFrames);
    // A vector drawing is accepted for a single still time only, hence --at in these two lines.
    EXPECT_EQ(parse({"--at", "3", "-o", "gear.svg"}).options.outputKind(), OutputKind::vectorDrawing);
    EXPECT_EQ(parse({"--at", "3", "-o", "GEAR.PDF"}).options.outputKind(), OutputKind::vectorDrawing);
}

TEST(CaptureOptions, AVectorStillTakesItsPageResolutionAndShading)
{
    const ParsedOptions plain = parse({"--at", "3", "-o", "gear.svg"});
    ASSERT_TRUE(plain.ok()) << plain.error;
    EXPECT_EQ(plain.options.dotsPerInch, 96.0);
    EXPECT_FALSE(plain.options.withShading);
    // --dpi and --with-shading are refused for PNG stills, yet here they come before -o names the
    // .pdf. The parser can therefore judge the combination only once it has read all the
    // arguments.
    const ParsedOptions print = parse({"--at", "3", "--dpi", "300", "--with-shading", "-o", "gear.pdf"});
    ASSERT_TRUE(print.ok()) << print.error;
    EXPECT_EQ(print.options.dotsPerInch, 300.0);
    EXPECT_TRUE(print.options.withShading);
}

TEST(CaptureOptions, HelpAndNoProgressAreFlags)
{
    EXPECT_TRUE(parse({"--help"}).options.helpRequested);
    EXPECT_TRUE(parse({"-h"}).options.helpRequested);
    EXPECT_FALSE(parse({"--no-progress"}).options.showProgress);
    // Help is given even beside a range that would be refused.
    const ParsedOptions parsed = parse({"--from", "6", "--to", "5", "--help"});
    // The range from 6 to 5 is refused on its own with an error about --to. --help comes last here
    // and must still win, so that error may not be final before the whole list has been read.
    EXPECT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.options.helpRequested);
}

TEST(CaptureOptions, UsageNamesEveryOption)
{
    const std::string usage = captureUsage("ombral-capture");
    // A substring search shows that each text is mentioned, not where or how well. The list is
    // written by hand, so a new option is covered only once it is added here.
    for (const char* option : {"--output", "--from", "--to", "--at", "--fps", "--size", "--samples",
                               "--preroll-step", "--no-progress", "--help", "1280x720", ".mp4", ".svg",
                               ".pdf", "--dpi", "--with-shading"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

} // namespace
