// Tonal art maps: the settings file read without GL, and the texture array
// built from the tone images against the real driver.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "content/TonalArtMap.h"
#include "content/TonalArtMapSettings.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

// Parsing reads from a string stream, so nothing is opened under this name. The parser gets it to
// name the settings file in its messages, which the tests search for it.
const std::string folderName = "models/scene/img/wood/TAM/";

// Doubles as a check for silence: without `printed`, any message on stdout fails the test. A
// caller that expects a message passes a string and takes over the checking.
TonalArtMapSettings parse(const std::string& text, std::string* printed = nullptr)
{
    std::istringstream lines(text);
    // Has to exist before the parser runs, since it can hold just what is printed during its
    // lifetime.
    StdoutCapture output;
    const TonalArtMapSettings settings = parseTonalArtMapSettings(lines, folderName);
    const std::string written = output.text();
    if (printed != nullptr)
        *printed = written;
    else
        EXPECT_EQ(written, "") << "unexpected message for:\n" << text;
    return settings;
}

// `expected` is filled in the order levels, tones, width, height. A field that the text does not
// set validly is expected to be 0.
struct SettingsCase {
    const char* description;
    const char* text;
    TonalArtMapSettings expected;
};

// Every text here must also parse without a message, as parse() is called without `printed`. In
// "levels=3=4" the key ends at the first '=', the value is "3=4", and reading stops at the second
// '=', which gives 3. In "tones = 6" the key is "tones " with its blank, so it matches nothing and
// tones stays 0.
const std::vector<SettingsCase> settingsCases = {
    {"all four keys", "levels=4\ntones=6\nwidth=512\nheight=512\n", {4, 6, 512, 512}},
    {"last value wins", "tones=6\ntones=8\n", {0, 8, 0, 0}},
    {"blanks around '=' make a different key", "tones = 6\n tones=7\ntones =8\n", {0, 0, 0, 0}},
    {"keys are case sensitive", "Tones=6\nWIDTH=3\n", {0, 0, 0, 0}},
    {"digits followed by a word", "tones=6 tones\n", {0, 6, 0, 0}},
    {"leading blanks and a sign", "width=  +512\nheight=\t-3\n", {0, 0, 512, -3}},
    {"a line without '=' or without value is ignored", "tones\ntones=\nlevels=2\n", {2, 0, 0, 0}},
    {"only the first '=' splits", "levels=3=4\n", {3, 0, 0, 0}},
    {"other keys are ignored", "colour=5\n=7\nlevels=1\n", {1, 0, 0, 0}},
    {"Windows line ends", "levels=4\r\ntones=6\r\n", {4, 6, 0, 0}},
    {"no final line end", "height=256", {0, 0, 0, 256}},
};

}  // namespace

TEST(TonalArtMapSettingsParsing, ReadsKeysExactlyAndValuesLikeStoi)
{
    for (const SettingsCase& testCase : settingsCases) {
        const TonalArtMapSettings settings = parse(testCase.text);
        // One expectation per field, each with the row's description, so a failing row shows all
        // its wrong fields and the loop still goes on to the next row.
        EXPECT_EQ(settings.levels, testCase.expected.levels) << testCase.description;
        EXPECT_EQ(settings.tones, testCase.expected.tones) << testCase.description;
        EXPECT_EQ(settings.width, testCase.expected.width) << testCase.description;
        EXPECT_EQ(settings.height, testCase.expected.height) << testCase.description;
    }
}

TEST(TonalArtMapSettingsParsing, UnusableValueIsReportedOnceWithFolderAndKeyAndTreatedAsMissing)
{
    struct BadValue {
        const char* key;
        const char* value;
    };
    // Four ways to be unusable: no digits, above the int range (2147483647), below even the 64-bit
    // range, and nothing but a blank. The blank differs from "tones=" in the table above: an empty
    // value is skipped silently, whereas " " counts as a value and is reported.
    const std::vector<BadValue> badValues = {
        {"tones", "many"}, {"width", "99999999999"}, {"height", "-99999999999999999999999"}, {"levels", " "},
    };
    for (const BadValue& bad : badValues) {
        std::string printed;
        // The bad line comes last, after a complete set. If it reset its key to 0 instead of being
        // dropped, complete() would turn false below.
        const TonalArtMapSettings settings =
            parse("levels=4\ntones=6\nwidth=512\nheight=512\n" + std::string(bad.key) + "=" + bad.value + "\n",
                  &printed);
        // Each message ends in a line end, so counting them counts the messages.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find(folderName), std::string::npos) << printed;
        // The blanks on both sides make this match the key as a whole word, not as part of a
        // longer one.
        EXPECT_NE(printed.find(std::string(" ") + bad.key + " "), std::string::npos) << printed;
        // The unusable line is dropped; the earlier value of the key stays.
        EXPECT_TRUE(settings.complete()) << bad.key;
    }

    std::string printed;
    // `printed` is passed so that parse() accepts the message; its text was checked in the loop.
    // Here no earlier value exists to fall back on, so tones keeps its 0.
    const TonalArtMapSettings alone = parse("tones=lots\n", &printed);
    EXPECT_EQ(alone.tones, 0);
    EXPECT_FALSE(alone.complete());
}

TEST(TonalArtMapSettingsParsing, CompleteOnlyWhenAllFourAreNonZero)
{
    // The inner parentheses keep the commas of the braced list from splitting the macro's
    // argument. Each of the following lines sets one field to zero, so a field left out of
    // complete() fails on its own line.
    EXPECT_TRUE((TonalArtMapSettings{1, 1, 1, 1}.complete()));
    EXPECT_FALSE((TonalArtMapSettings{0, 1, 1, 1}.complete()));
    EXPECT_FALSE((TonalArtMapSettings{1, 0, 1, 1}.complete()));
    EXPECT_FALSE((TonalArtMapSettings{1, 1, 0, 1}.complete()));
    EXPECT_FALSE((TonalArtMapSettings{1, 1, 1, 0}.complete()));
}

namespace {

constexpr int toneSize = 512;  // ten mip levels need at least 512 texels
// With a step of 20 the tones are 10, 30, 50 and so on. None of them equals 0 (an empty layer),
// 255 (paper) or 200 (the filler in the other channels), so each read value tells where it came
// from.
constexpr unsigned char firstToneValue = 10;
constexpr unsigned char toneValueStep = 20;

// Fits a byte up to tone 12, which gives 250. Tone 13 would be 270 and wrap to 14, so a test with
// more tones needs a smaller step.
unsigned char toneValue(int tone)
{
    return static_cast<unsigned char>(firstToneValue + tone * toneValueStep);
}

// A folder laid out as model import addresses it: settings plus one image per
// tone, each image uniformly filled with its tone's value in the red channel.
class TonalArtMapFolder {
public:
    // The path ends in a slash because the tone folders and "config.ini" are appended to it
    // directly. No tone image exists until writeTone() is called, which lets a test leave one out.
    explicit TonalArtMapFolder(const std::string& settings)
        : folder((dir.path() / "TAM").string() + "/")
    {
        dir.write("TAM/config.ini", settings);
    }

    // Green and blue differ from red, so a wrong channel would show.
    void writeTone(int tone, int channels, int size = toneSize) const
    {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(size * size * channels));
        // Channels are interleaved, so every index divisible by `channels` is the first byte of a
        // pixel, its red or grey. With one channel that is every byte; with two, the 200 goes into
        // alpha.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (i % static_cast<std::size_t>(channels) == 0) ? toneValue(tone) : 200;
        const std::filesystem::path imagePath = tonePath(tone);
        // stbi_write_png creates the file but no folders, so the tone's own folder has to be there
        // first.
        std::filesystem::create_directories(imagePath.parent_path());
        // The last argument is the length of a row in bytes; the rows are packed without padding.
        stbi_write_png(imagePath.c_str(), size, size, channels, pixels.data(), size * channels);
    }

    // The number is written without padding: tone 3 is "tone3/level0.png" and tone 11 is
    // "tone11/level0.png". The tests also use this path to predict messages and to write images of
    // their own.
    std::string tonePath(int tone) const { return folder + "tone" + std::to_string(tone) + "/level0.png"; }

    // Must stay declared before `folder`: members are initialised in declaration order, and the
    // initialiser of `folder` calls dir.path().
    TempDir dir;
    std::string folder;
};

const std::string sixTones = "levels=4\ntones=6\nwidth=512\nheight=512\n";

// The query works on the bound texture, so the texture is bound for the call. Afterwards the array
// binding of the active unit is 0, whatever it was before.
GLint arrayParameter(GLuint texture, GLenum parameter)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, parameter, &value);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return value;
}

// Like arrayParameter(), but for one mip level. For an array texture, GL_TEXTURE_DEPTH is the
// number of layers.
GLint arrayLevelParameter(GLuint texture, GLint level, GLenum parameter)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, level, parameter, &value);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return value;
}

// Channel values of texel (0, 0) of every layer at a mip level: green holds
// the layer's own tone, red the next lighter one.
enum class Channel { red = 0, green = 1 };

// glGetTexImage returns a whole level with all its layers, so the level is read in full and one
// texel per layer picked out. `layers` must not be less than the array's depth, or the driver
// would write past the end of the buffer.
std::vector<int> cornerValues(GLuint texture, GLint level, int layers, Channel channel = Channel::green)
{
    // Level 0 is 512 texels wide and level 9 is 512 >> 9 = 1. The lower bound of 1 follows GL's
    // rule for sizes further down a chain.
    const int size = std::max(1, toneSize >> level);
    std::vector<unsigned char> texels(static_cast<std::size_t>(2 * size * size * layers));
    // The default alignment of 4 pads each row. At level 9 a row is one texel of 2 bytes, which
    // would take up 4 and overrun a buffer sized for packed rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glGetTexImage(GL_TEXTURE_2D_ARRAY, level, GL_RG, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    // Back to GL's default, so later reads by other code are not affected.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<int> corners;
    // A layer takes 2 * size * size bytes and the channel's number is the byte within its first
    // texel. For layer 2 at level 9, green is at 2 * 2 * 1 * 1 + 1 = 5.
    for (int layer = 0; layer < layers; ++layer)
        corners.push_back(texels[static_cast<std::size_t>(2 * layer * size * size) + static_cast<int>(channel)]);
    return corners;
}

using TonalArtMapLoading = GlTest;

}  // namespace

TEST_F(TonalArtMapLoading, SixTonesGiveAnImmutableArrayOfNeighbouringTonePairsWithTenLevels)
{
    TonalArtMapFolder tam(sixTones);
    for (int tone = 0; tone < 6; ++tone)
        tam.writeTone(tone, 1);

    StdoutCapture output;
    const TonalArtMap map(tam.folder, "img/wood.png");
    EXPECT_EQ(output.text(), "");

    // The queries below need a real texture; with name 0 they would ask about GL's default texture
    // instead.
    ASSERT_NE(map.id, 0u);
    EXPECT_EQ(map.name, "img/wood.png");
    EXPECT_EQ(map.levels, 4);
    EXPECT_EQ(map.tones, 6);
    EXPECT_EQ(arrayParameter(map.id, GL_TEXTURE_IMMUTABLE_FORMAT), GL_TRUE);
    // 512 halves nine times down to 1, which makes ten levels, although the settings say levels=4.
    EXPECT_EQ(arrayParameter(map.id, GL_TEXTURE_IMMUTABLE_LEVELS), 10);
    EXPECT_EQ(arrayLevelParameter(map.id, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RG8);
    EXPECT_EQ(arrayLevelParameter(map.id, 0, GL_TEXTURE_WIDTH), 512);
    EXPECT_EQ(arrayLevelParameter(map.id, 0, GL_TEXTURE_HEIGHT), 512);
    EXPECT_EQ(arrayLevelParameter(map.id, 0, GL_TEXTURE_DEPTH), 6);
    // Uniform layers keep their values down the generated chain; before
    // the lightest tone lies bare paper.
    for (const GLint level : {0, 9}) {
        // Layer 3, for example, holds its own 10 + 3 * 20 = 70 in green and the 50 of layer 2 in
        // red. Levels 0 and 9 are the two ends of the chain, so an error made on the way down
        // shows at the second.
        EXPECT_EQ(cornerValues(map.id, level, 6), (std::vector<int>{10, 30, 50, 70, 90, 110})) << "level " << level;
        EXPECT_EQ(cornerValues(map.id, level, 6, Channel::red), (std::vector<int>{255, 10, 30, 50, 70, 90}))
            << "level " << level;
    }

    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(TonalArtMapLoading, LevelsSettingDoesNotChangeTheMipCount)
{
    // Every other setting that matters for the storage equals those of the six-tone test. With
    // levels=1 the count must still be the ten that follow from 512 texels.
    TonalArtMapFolder tam("levels=1\ntones=1\nwidth=512\nheight=512\n");
    tam.writeTone(0, 1);
    const TonalArtMap map(tam.folder, "a.png");
    EXPECT_EQ(arrayParameter(map.id, GL_TEXTURE_IMMUTABLE_LEVELS), 10);
}

TEST_F(TonalArtMapLoading, SamplesTrilinearlyWithRepeatAndNegativeLodBias)
{
    TonalArtMapFolder tam("levels=4\ntones=1\nwidth=512\nheight=512\n");
    tam.writeTone(0, 1);
    const TonalArtMap map(tam.folder, "a.png");

    EXPECT_EQ(arrayParameter(map.id, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(arrayParameter(map.id, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(arrayParameter(map.id, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(arrayParameter(map.id, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // The bias is a fraction, so it needs the float query. The integer one used by
    // arrayParameter() would round -0.1 to 0.
    GLfloat bias = 0.0f;
    glBindTexture(GL_TEXTURE_2D_ARRAY, map.id);
    glGetTexParameterfv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_LOD_BIAS, &bias);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    EXPECT_FLOAT_EQ(bias, -0.1f);
}

TEST_F(TonalArtMapLoading, GreyRgbAndRgbaLayersKeepTheirRedChannelAndGreyAlphaIsRejected)
{
    TonalArtMapFolder tam("levels=4\ntones=4\nwidth=512\nheight=512\n");
    tam.writeTone(0, 1);
    tam.writeTone(1, 3);
    tam.writeTone(2, 4);
    tam.writeTone(3, 2);

    StdoutCapture output;
    const TonalArtMap map(tam.folder, "a.png");
    // The whole output is compared, so this also shows that images with one, three and four
    // channels give no message.
    EXPECT_EQ(output.text(), "Unsupported Texture format!" + tam.tonePath(3) + "\n");

    const std::vector<int> corners = cornerValues(map.id, 0, 4);
    EXPECT_EQ(corners[0], toneValue(0));
    EXPECT_EQ(corners[1], toneValue(1));
    EXPECT_EQ(corners[2], toneValue(2));
}

TEST_F(TonalArtMapLoading, MissingToneImageIsReportedAndTheOtherLayersStillLoad)
{
    TonalArtMapFolder tam("levels=4\ntones=3\nwidth=512\nheight=512\n");
    // The gap is in the middle, so the missing tone has a loaded neighbour on each side and both
    // places that hold it can be checked.
    tam.writeTone(0, 1);
    tam.writeTone(2, 1);

    StdoutCapture output;
    const TonalArtMap map(tam.folder, "a.png");
    EXPECT_EQ(output.text(), "Texture failed to load: " + tam.tonePath(1) + "\n");

    const std::vector<int> corners = cornerValues(map.id, 0, 3);
    EXPECT_EQ(corners[0], toneValue(0));
    EXPECT_EQ(corners[2], toneValue(2));
    // The missing tone is empty wherever it is held: its own layer and, as
    // the lighter tone, the next one.
    EXPECT_EQ(corners[1], 0);
    // Layer 0 has paper (255) as its lighter tone, layer 1 has tone 0 (10), and layer 2 has the
    // missing tone 1, hence 0.
    EXPECT_EQ(cornerValues(map.id, 0, 3, Channel::red), (std::vector<int>{255, toneValue(0), 0}));
    EXPECT_EQ(arrayLevelParameter(map.id, 9, GL_TEXTURE_WIDTH), 1) << "mipmaps still exist";
}

TEST_F(TonalArtMapLoading, TwelveTonesReadUpToTone11WithoutLeadingZeros)
{
    TonalArtMapFolder tam("levels=4\ntones=12\nwidth=512\nheight=512\n");
    for (int tone = 0; tone < 11; ++tone)
        tam.writeTone(tone, 1);
    // A smaller last image fills only its corner; its size is what remains
    // in width and height.
    tam.writeTone(11, 1, 256);

    StdoutCapture output;
    const TonalArtMap map(tam.folder, "a.png");
    EXPECT_EQ(output.text(), "");
    // Not the 512 of the settings: the last image read overwrites both numbers with its own size.
    EXPECT_EQ(map.width, 256);
    EXPECT_EQ(map.height, 256);
    // Texel (0, 0) lies in the part that the 256 x 256 image covers, so the last layer reads 10 +
    // 11 * 20 = 230.
    EXPECT_EQ(cornerValues(map.id, 0, 12)[11], toneValue(11));
}

TEST_F(TonalArtMapLoading, ToneImageLargerThanItsLayerLeavesEveryLevelOfTheLayerEmpty)
{
    struct Case {
        const char* description;
        int width;
        int height;
    };
    // The second image is 1024 x 256 and has exactly as many texels as a 512 x 512 layer. A check
    // by texel count would let it through, so the sides have to be compared one by one.
    for (const Case& testCase : {Case{"twice the side", 2 * toneSize, 2 * toneSize},
                                 Case{"wider only", 2 * toneSize, toneSize / 2}}) {
        TonalArtMapFolder tam("levels=4\ntones=2\nwidth=512\nheight=512\n");
        tam.writeTone(0, 1);
        const std::vector<unsigned char> pixels(static_cast<std::size_t>(testCase.width * testCase.height),
                                                toneValue(1));
        std::filesystem::create_directories(std::filesystem::path(tam.tonePath(1)).parent_path());
        stbi_write_png(tam.tonePath(1).c_str(), testCase.width, testCase.height, 1, pixels.data(), testCase.width);
        // glGetError hands out one recorded error per call. Emptying it here makes the check
        // further down speak for the loading alone.
        while (glGetError() != GL_NO_ERROR) {
        }

        StdoutCapture output;
        const TonalArtMap map(tam.folder, "a.png");
        EXPECT_EQ(output.text(), "Tone image larger than its layer (" + std::to_string(testCase.width) + " x " +
                                     std::to_string(testCase.height) + ", layer 512 x 512): " + tam.tonePath(1) +
                                     "\n")
            << testCase.description;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << testCase.description;
        // Layer 0 keeps its 10 at each of these levels, so the refused image costs its own layer
        // and no other. A single texel of it that got through at the corner would show as 30.
        for (const GLint level : {0, 1, 5, 9})
            EXPECT_EQ(cornerValues(map.id, level, 2), (std::vector<int>{toneValue(0), 0}))
                << testCase.description << ", level " << level;
    }
}

TEST_F(TonalArtMapLoading, IncompleteSettingsCreateNoArray)
{
    struct Case {
        const char* description;
        const char* settings;
    };
    // Each row ends with one number at 0: by a key with a blank in it, by an explicit zero and by
    // a missing line. No tone images are written, since loading has to stop before it needs them.
    const std::vector<Case> cases = {
        {"blanks around '='", "levels=4\ntones = 6\nwidth=512\nheight=512\n"},
        {"levels zero", "levels=0\ntones=6\nwidth=512\nheight=512\n"},
        {"height absent", "levels=4\ntones=6\nwidth=512\n"},
    };
    for (const Case& testCase : cases) {
        TonalArtMapFolder tam(testCase.settings);
        StdoutCapture output;
        const TonalArtMap map(tam.folder, "a.png");
        // The same line stands for each of the four numbers, the height included. Nothing precedes
        // it, so a plain 0 is not reported as an unusable value.
        EXPECT_EQ(output.text(), "levels or tones number missing in config file\n") << testCase.description;
        EXPECT_EQ(map.id, 0u) << testCase.description;
    }
}

TEST_F(TonalArtMapLoading, UnusableNumberIsReportedAndLeavesTheMapWithoutArray)
{
    TonalArtMapFolder tam("levels=4\ntones=six\nwidth=512\nheight=512\n");
    StdoutCapture output;
    const TonalArtMap map(tam.folder, "a.png");
    const std::string printed = output.text();
    // The order matters: the parser reports the value it drops, then the loader finds tones still
    // at 0 and gives up.
    EXPECT_EQ(printed,
              "Tonal art map setting tones in " + tam.folder + "config.ini is not a number in the int range; ignored\n"
              "levels or tones number missing in config file\n");
    EXPECT_EQ(map.id, 0u);
}

TEST_F(TonalArtMapLoading, MissingSettingsFilePrintsBothLines)
{
    TempDir dir;
    // Neither "nowhere" nor "TAM" is created, so opening the settings file fails.
    const std::string folder = (dir.path() / "nowhere/TAM").string() + "/";
    StdoutCapture output;
    const TonalArtMap map(folder, "a.png");
    // A missing file is treated like an empty one: after its own line, loading goes on to the
    // check for missing numbers, which prints the second.
    EXPECT_EQ(output.text(), "Coudn't read config file for tonal Art map " + folder + "\n"
                             "levels or tones number missing in config file\n");
    EXPECT_EQ(map.id, 0u);
    EXPECT_EQ(map.tones, 0);
    EXPECT_EQ(map.name, "a.png");
}

TEST_F(TonalArtMapLoading, LowerLevelsAverageTheToneImage)
{
    // Left half 0, right half 200 in red: every level keeps the halves until
    // a level is one texel wide, where they meet at their mean.
    TonalArtMapFolder tam("levels=4\ntones=2\nwidth=512\nheight=512\n");
    tam.writeTone(0, 1);
    std::vector<unsigned char> halves(static_cast<std::size_t>(toneSize * toneSize));
    // i % toneSize is the column, so every row has 256 zeros followed by 256 times 200.
    for (std::size_t i = 0; i < halves.size(); ++i)
        halves[i] = (i % toneSize) < toneSize / 2 ? 0 : 200;
    std::filesystem::create_directories(std::filesystem::path(tam.tonePath(1)).parent_path());
    stbi_write_png(tam.tonePath(1).c_str(), toneSize, toneSize, 1, halves.data(), toneSize);

    const TonalArtMap map(tam.folder, "a.png");
    // Level 8 is 2 x 2 texels and its corner still lies in the left half, so it reads 0. Level 9
    // is the mean of those four texels, (0 + 200 + 0 + 200) / 4 = 100.
    EXPECT_EQ(cornerValues(map.id, 8, 2), (std::vector<int>{toneValue(0), 0}));
    EXPECT_EQ(cornerValues(map.id, 9, 2), (std::vector<int>{toneValue(0), 100}));
}

TEST_F(TonalArtMapLoading, SizeTheDriverRefusesLeavesAnArrayWithoutStorage)
{
    // Far beyond any texture size: the array gets no storage, and loading
    // neither hangs nor tries to hold layers of that size.
    TonalArtMapFolder tam("levels=1\ntones=2\nwidth=100000\nheight=100000\n");
    tam.writeTone(0, 1);
    tam.writeTone(1, 1);
    StdoutCapture output;
    const TonalArtMap map(tam.folder, "a.png");
    EXPECT_EQ(output.text(), "");
    // The texture name is made before the driver refuses the size, so the map has an id even
    // though nothing can be sampled from it.
    EXPECT_NE(map.id, 0u);
    // Becomes true through a successful glTexStorage call, so false means that no storage was
    // given.
    EXPECT_EQ(arrayParameter(map.id, GL_TEXTURE_IMMUTABLE_FORMAT), GL_FALSE);
    // The refusal leaves an error recorded in GL. It is taken out here so that a later check of
    // glGetError does not meet it.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(TonalArtMapLoading, ChainsHoldTheRedChannelWhetherComputedWhileReadingOrAtUpload)
{
    // Tone 0, an RGB image that fills its layer, gets its chain while the
    // folder is read; tone 1, a grey image of half the layer's side, at the
    // upload, from its layer with the uncovered texels zero.
    TonalArtMapFolder tam("levels=4\ntones=2\nwidth=512\nheight=512\n");
    tam.writeTone(0, 3);
    tam.writeTone(1, 1, toneSize / 2);
    std::ostringstream log;
    const TonalArtMapImages read = readTonalArtMap(tam.folder, driverArrayLayerLimit, log);
    ASSERT_EQ(read.tones.size(), 2u);
    // Nine, not ten: the chain holds levels 1 to 9, and level 0 is the image itself.
    EXPECT_EQ(read.tones[0].redLevels.size(), 9u);
    EXPECT_TRUE(read.tones[1].redLevels.empty());

    const TonalArtMap map("a.png", read);
    // Tone 1 covers a quarter of its layer, so its mean is 30 / 4 = 7.5. Adding 2 before the
    // integer division rounds this to the nearest value: (30 + 2) / 4 = 8.
    EXPECT_EQ(cornerValues(map.id, 9, 2), (std::vector<int>{toneValue(0), (toneValue(1) + 2) / 4}));
    EXPECT_EQ(log.str(), "");
}

TEST(TonalArtMapReading, MoreTonesThanTheDriversLayersReadNoToneImage)
{
    // A count no array can hold would otherwise mean a read per tone:
    // billions of them for the largest int. The driver is asked only beyond
    // what every driver holds, so a read ahead of the driver does not wait.
    constexpr int driverLayers = 2048;
    // The images are written in the refused cases as well, so reading none of them is due to the
    // limit and not to missing files.
    constexpr int tonesOnDisk = 3;
    struct Case {
        int tones;
        std::size_t tonesRead;
        bool driverAsked;
    };
    // 2049 is the smallest count above the limit, and 2147483647 is the largest that an int
    // setting can hold. The limit is a lambda, so this test needs no GL context.
    for (const Case& testCase : {Case{tonesOnDisk, tonesOnDisk, false}, Case{driverLayers + 1, 0, true},
                                 Case{2147483647, 0, true}}) {
        TonalArtMapFolder tam("levels=1\ntones=" + std::to_string(testCase.tones) + "\nwidth=512\nheight=512\n");
        for (int tone = 0; tone < tonesOnDisk; ++tone)
            tam.writeTone(tone, 1);
        int asked = 0;
        std::ostringstream log;
        // The comma operator counts the call and then yields the limit, so `asked` shows whether
        // and how often the driver would have been queried.
        const TonalArtMapImages read = readTonalArtMap(tam.folder, [&asked] { return ++asked, driverLayers; }, log);
        // Too many tones is no fault of the settings: they still count as complete, and the
        // refusal shows as an empty list of tones.
        EXPECT_TRUE(read.settings.complete());
        EXPECT_EQ(read.tones.size(), testCase.tonesRead) << testCase.tones;
        EXPECT_EQ(asked, testCase.driverAsked ? 1 : 0) << testCase.tones;
        // Built for every case but compared just where the driver is asked. The 2048 in the text
        // has to follow driverLayers if that changes.
        const std::string line = "Tonal art map " + tam.folder + "config.ini asks for " +
                                 std::to_string(testCase.tones) +
                                 " tones, more than the driver's 2048 array layers; no tone is read\n";
        EXPECT_EQ(log.str(), testCase.driverAsked ? line : "") << testCase.tones;
    }
}

TEST_F(TonalArtMapLoading, LargestToneCountLeavesAnArrayWithoutStorageAtOnce)
{
    TonalArtMapFolder tam("levels=1\ntones=2147483647\nwidth=512\nheight=512\n");
    StdoutCapture output;
    const TonalArtMap map(tam.folder, "a.png");
    // Searches for a part of the message, because the full line contains the real driver's limit,
    // which differs between machines.
    EXPECT_NE(output.text().find("asks for 2147483647 tones"), std::string::npos) << output.text();
    // The outcome is the same as for a refused size: a texture name without storage, and an error
    // to clear away.
    EXPECT_NE(map.id, 0u);
    EXPECT_EQ(arrayParameter(map.id, GL_TEXTURE_IMMUTABLE_FORMAT), GL_FALSE);
    while (glGetError() != GL_NO_ERROR) {
    }
}
