/*
 * Checks how the text of a configuration file changes the global display settings and what is
 * printed about values that can't be used. The table cases feed text straight to
 * applyConfiguration, while the last two tests go through readConfiguration and a real folder. The
 * settings outlive a single test, so the tests put them back to known values before reading
 * anything.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "app/Configuration.h"
#include "app/Globals.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

// A copy of the four globals. Width and height are unsigned while samples is signed, so -1 as a
// width becomes 4294967295 but -4 samples stay -4.
struct Settings {
    bool fullscreen;
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t samples;
};

const Settings defaults{false, 1920, 1080, 16};

// Writes the test's own defaults into the globals; without it, a test would start from what the
// one before it had set.
void resetSettings()
{
    fullscreen = defaults.fullscreen;
    screenWidth = defaults.width;
    screenHeight = defaults.height;
    msaaSamples = defaults.samples;
}

Settings currentSettings()
{
    return {fullscreen, screenWidth, screenHeight, msaaSamples};
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct ConfigurationCase {
    const char* name;
    const char* text;
    Settings expected;
    const char* printed;  // exact standard output
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Failures then show the case's name instead of its raw bytes.
void PrintTo(const ConfigurationCase& config, std::ostream* out)
{
    *out << config.name;
}

class ConfigurationLines : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(ConfigurationLines, SetSettingsAsWritten)
{
    const ConfigurationCase& config = GetParam();
    resetSettings();
    std::istringstream text(config.text);
    // Has to exist before applyConfiguration runs, or its messages would miss the capture.
    StdoutCapture output;
    applyConfiguration(text);
    const Settings result = currentSettings();
    EXPECT_EQ(result.fullscreen, config.expected.fullscreen);
    EXPECT_EQ(result.width, config.expected.width);
    EXPECT_EQ(result.height, config.expected.height);
    EXPECT_EQ(result.samples, config.expected.samples);
    EXPECT_EQ(output.text(), config.printed);
}

// An empty value is skipped silently, while text without a usable number is reported and leaves
// the setting alone. The value kept is the latest good one, not the default: after "MSAA=8",
// "MSAA=eight" keeps 8 and the message says so.
const ConfigurationCase configurationCases[] = {
    {"FullscreenAndSize", "fullscreen=true\nwidth = 1280\nheight=720\n", {true, 1280, 720, 16}, ""},
    {"WhitespaceTrimmedEverywhere", "   MSAA\t=\t4   \n", {false, 1920, 1080, 4}, ""},
    {"OnlyFirstEqualsSplits", "MSAA=4=5\n", {false, 1920, 1080, 4}, ""},
    {"ConversionStopsAtNonDigit", "width=1280px\nheight=+800\n", {false, 1280, 800, 16}, ""},
    {"HexPrefixReadsZero", "width=0x500\n", {false, 0, 1080, 16}, ""},
    {"NothingAfterEqualsSkipped", "width=\n", defaults, ""},
    {"KeyCaseMatters", "Fullscreen=true\nmsaa=2\nWidth=10\n", defaults, ""},
    {"WindowsLineEndings", "fullscreen=true\r\nwidth=800\r\nheight=600\r\nMSAA=2\r\n", {true, 800, 600, 2}, ""},
    {"LastOccurrenceWins", "height=600\nheight=700\n", {false, 1920, 700, 16}, ""},
    {"LastLineWithoutNewline", "MSAA=8", {false, 1920, 1080, 8}, ""},
    {"NotAlphabeticBoolean", "fullscreen=1\nfullscreen=yes\nfullscreen=TRUE\n", defaults, ""},
    {"FalseClearsFullscreen", "fullscreen=true\nfullscreen=false\n", defaults, ""},
    {"CommentsAndSectionsHarmless", "[window]\n# width=10\n#width=20\nno equals sign\n", defaults, ""},
    {"NegativeWidthWrapsUnsigned", "width=-1\n", {false, 4294967295u, 1080, 16}, ""},
    {"NegativeSamples", "MSAA=-4\n", {false, 1920, 1080, -4}, ""},
    {"NoLeadingIntegerKeepsValue", "width=abc\n", defaults,
     "config.ini: width is not a whole number in range, keeping 1920\n"},
    {"OutOfIntRangeKeepsValue", "MSAA=99999999999\nheight=-3000000000\n", defaults,
     "config.ini: MSAA is not a whole number in range, keeping 16\n"
     "config.ini: height is not a whole number in range, keeping 1080\n"},
    // Trailing blanks go with the line's trimming, so nothing follows the "=".
    {"OnlyBlanksSkipped", "MSAA=   \n", defaults, ""},
    {"SignWithoutDigitsKeepsValue", "height= -\n", defaults,
     "config.ini: height is not a whole number in range, keeping 1080\n"},
    {"BadValueKeepsEarlierValidOne", "MSAA=8\nMSAA=eight\n", {false, 1920, 1080, 8},
     "config.ini: MSAA is not a whole number in range, keeping 8\n"},
    {"IntLimitsAccepted", "MSAA=2147483647\n", {false, 1920, 1080, 2147483647}, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConfigurationLines, ::testing::ValuesIn(configurationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigurationFile, MissingFileKeepsDefaultsSilently)
{
    resetSettings();
    TempDir folder;
    // Declared after the folder and so destroyed before it.
    WorkingDirectory inFolder(folder.path());
    StdoutCapture output;
    readConfiguration();
    EXPECT_EQ(output.text(), "");
    EXPECT_EQ(screenWidth, 1920u);
    EXPECT_EQ(msaaSamples, 16);
}

TEST(ConfigurationFile, ReadsAssetsConfigRelativeToWorkingDirectory)
{
    resetSettings();
    TempDir folder;
    // The three numbers differ from the defaults 1920, 1080 and 16, so the checks below can pass
    // only if this file was read.
    folder.write("assets/config.ini", "fullscreen=false\nwidth=1280\nheight=720\nMSAA=4\n");
    WorkingDirectory inFolder(folder.path());
    readConfiguration();
    EXPECT_EQ(screenWidth, 1280u);
    EXPECT_EQ(screenHeight, 720u);
    EXPECT_EQ(msaaSamples, 4);
    EXPECT_FALSE(fullscreen);
}

} // namespace
