// The look and its file: the defaults are the show's values, in range; a
// saved look reads back exactly; each bad line of a file gives exactly one
// message naming the file, the key and the value used, and the rest is
// read; a missing file gives the defaults; a path that cannot be written
// gives an error.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/LookFile.h"
#include "support/TempDir.h"

namespace {

// Bit for bit, so that 0 and -0 or two nearly equal values differ.
bool identical(const Look& a, const Look& b)
{
    // Only members the table reaches are compared. The static_assert on the size of Look in the
    // first test guards this: a member added without a table entry stops the build instead of
    // going unnoticed here.
    for (const LookSetting& setting : lookSettings)
        if (std::memcmp(&(a.*setting.value), &(b.*setting.value), sizeof(float)) != 0)
            return false;
    return true;
}

std::string describe(const Look& look)
{
    std::ostringstream text;
    // Nine significant digits tell any two floats apart, so a failure message shows even a
    // difference in the last bit.
    text.precision(9);
    for (const LookSetting& setting : lookSettings)
        text << setting.key << '=' << look.*setting.value << ' ';
    return text.str();
}

LookFileContents parse(const std::string& text)
{
    // The name given to the parser opens no file; it is the prefix the messages are expected to
    // carry, as in "look.ini:2: ".
    std::istringstream lines(text);
    return parseLookText(lines, "look.ini");
}

} // namespace

TEST(Look, TheTableCoversEveryValueWithItsDefaultInRange)
{
    // Every member of Look is a float the table reaches, and no two
    // entries share a key or a member.
    static_assert(sizeof(Look) == lookSettingCount * sizeof(float), "a value of Look missing from lookSettings");
    Look marked;
    std::set<std::string> keys;
    // Each setting gets its own whole number, 101, 102 and so on. If two entries wrote the same
    // member, the later mark would replace the earlier and the set of marks would come out smaller
    // than the table.
    float mark = 100.0f;
    for (const LookSetting& setting : lookSettings) {
        EXPECT_TRUE(keys.insert(setting.key).second) << setting.key << " twice";
        // Compares addresses: the lookup must return the table's own entry, not merely one with an
        // equal key.
        EXPECT_EQ(findLookSetting(setting.key), &setting);
        marked.*setting.value = ++mark;
    }
    std::set<float> marks;
    for (const LookSetting& setting : lookSettings)
        marks.insert(marked.*setting.value);
    EXPECT_EQ(marks.size(), lookSettingCount) << "two entries write the same member";

    const Look defaults;
    for (const LookSetting& setting : lookSettings) {
        // The default stands both in Look's initialisers and in the table; exact equality keeps
        // the two from drifting apart.
        EXPECT_EQ(defaults.*setting.value, setting.defaultValue) << setting.key;
        EXPECT_LT(setting.minimum, setting.maximum) << setting.key;
        EXPECT_GE(setting.defaultValue, setting.minimum) << setting.key;
        EXPECT_LE(setting.defaultValue, setting.maximum) << setting.key;
    }
    // Keys are case-sensitive: this differs from lineWidth only in one capital.
    EXPECT_EQ(findLookSetting("linewidth"), nullptr);
}

TEST(Look, TheDefaultsAreTheShowsValues)
{
    // The line width is a fraction of the frame's height: 0.0056 of 360 rows is 2.016 pixels.
    const Look look;
    // The show's drawing: contours 2 pixels wide at 360 rows, a black
    // material drawn at half the light's lightness (as the tone prediction
    // of render/HatchingTones.h assumes), warm white paper.
    EXPECT_EQ(look.lineWidth, 0.0056f);
    EXPECT_EQ(look.materialDarkening, 1.0f);
    // The bare name on the right is a constant outside Look; changing one without the other fails
    // here.
    EXPECT_EQ(look.materialDarkening, materialDarkening);
    EXPECT_EQ(look.hatchingBlend, 1.0f);
    EXPECT_EQ(look.contourBlend, 1.0f);
    EXPECT_EQ(look.strokeScale, 1.0f);

    // The show's skylight direction, falling from the key's elevation.
    const float skylightFall = std::asin(0.83f / std::sqrt(0.54f * 0.54f + 0.83f * 0.83f + 0.09f * 0.09f));
    // The direction's length is about 0.994, so the sine is about 0.835 and the elevation about
    // 56.6 degrees; the default may be rounded by up to 0.05.
    EXPECT_NEAR(look.keyElevationDegrees, skylightFall * 180.0f / 3.14159265f, 0.05f);

    // A default Look must convert to the same rig as default LightRigSettings, so code using
    // either starts from the same light.
    const LightRigSettings rig = lightRigSettingsOf(look);
    EXPECT_EQ(rig.keyAzimuthDegrees, LightRigSettings{}.keyAzimuthDegrees);
    EXPECT_EQ(rig.keyElevationDegrees, LightRigSettings{}.keyElevationDegrees);
    EXPECT_EQ(rig.keyEnergy, LightRigSettings{}.keyEnergy);
    EXPECT_EQ(rig.fillEnergy, LightRigSettings{}.fillEnergy);
    // Over paper the show's shaft would lay a bright band across the sheet:
    // by default the air is clear.
    EXPECT_EQ(look.keyShaft, 0.0f);
    EXPECT_EQ(rig.keyShaft, 0.0f);
    EXPECT_EQ(paperTint(look), glm::vec3(0.96f, 0.945f, 0.9f));
}

TEST(LookFile, ASavedLookReadsBackExactly)
{
    TempDir folder;
    std::vector<Look> looks(1);  // the defaults
    // Values that a short decimal form would lose: neighbours of round numbers, a third, and
    // numbers far below one.
    Look awkward;
    awkward.hatchingBlend = std::nextafter(0.5f, 1.0f);
    awkward.contourBlend = 1.0f / 3.0f;
    awkward.lineWidth = std::nextafter(0.02f, 0.0f);
    awkward.materialDarkening = 0.0f;
    awkward.strokeScale = 0.25f;
    awkward.paperRed = 0.1f;
    // The smallest positive float, a subnormal; a reader that treats underflow as an error or as
    // zero would fail on it.
    awkward.paperGreen = std::numeric_limits<float>::denorm_min();
    awkward.paperBlue = 1.0f;
    awkward.keyAzimuthDegrees = -180.0f;
    // Compares equal to 0 with ==, so only the bitwise comparison notices a lost sign.
    awkward.keyElevationDegrees = -0.0f;
    awkward.keyEnergy = 3.999999f;
    awkward.fillEnergy = 1e-30f;
    awkward.keyShaft = std::nextafter(0.0f, 1.0f);
    looks.push_back(awkward);
    // Random values within each range, the same every run.
    std::mt19937 random(20261216u);
    for (int i = 0; i < 100; ++i) {
        Look look;
        // Values are drawn in table order, so adding or moving a setting changes the values that
        // later ones get.
        for (const LookSetting& setting : lookSettings)
            look.*setting.value = std::uniform_real_distribution<float>(setting.minimum, setting.maximum)(random);
        looks.push_back(look);
    }

    // Every look goes to the same path, so each write after the first replaces an existing file,
    // sometimes a longer one whose tail must not survive.
    const std::string path = (folder.path() / "ship.look.ini").string();
    for (const Look& look : looks) {
        const LookFileWrite write = writeLookFile(path, look);
        ASSERT_TRUE(write.written) << write.error;
        const LookFileContents read = readLookFile(path);
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty vector.
        EXPECT_TRUE(read.messages.empty()) << read.messages.front();
        ASSERT_TRUE(identical(read.look, look)) << "wrote " << describe(look) << "\nread  " << describe(read.look);
        EXPECT_TRUE(read.look == look);
    }
    // Replaced in place: no temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
}

TEST(LookFile, EachBadLineGivesOneMessageAndTheRestIsRead)
{
    // Where the bad line is ignored, key can name the setting that must keep its default: the
    // misspelt "lineWidht" checks that lineWidth is still 0.0056. With a null key, expected is not
    // used.
    struct Case {
        const char* name;
        std::string line;            // line 2, between two good lines
        std::string quoted;          // what the message names
        std::string outcome;         // what it says is used: "using X", "ignored", "stays X"
        const char* key;             // the setting whose value is checked, or none
        float expected;
    };
    // Text that is no finite number falls back to the default, while a finite number out of range
    // goes to the nearer limit. So keyEnergy=inf gives 1, the default, but 1e99, though too large
    // for a float, counts as above the range and gives 4. A duplicate is a valid value and is
    // used, yet still earns a message.
    const Case cases[] = {
        {"not a number", "lineWidth=abc", "lineWidth=abc", "using 0.0056", "lineWidth", 0.0056f},
        {"number with a unit", "lineWidth=0.004px", "lineWidth=0.004px", "using 0.0056", "lineWidth", 0.0056f},
        {"not a number (NaN)", "strokeScale=nan", "strokeScale=nan", "using 1", "strokeScale", 1.0f},
        {"infinite", "keyEnergy=inf", "keyEnergy=inf", "using 1", "keyEnergy", 1.0f},
        {"minus infinite", "keyEnergy=-inf", "keyEnergy=-inf", "using 1", "keyEnergy", 1.0f},
        {"below range", "hatchingBlend=-0.5", "hatchingBlend=-0.5", "using 0", "hatchingBlend", 0.0f},
        {"above range", "keyElevation=95", "keyElevation=95", "using 85", "keyElevation", 85.0f},
        {"beyond a float", "keyEnergy=1e99", "keyEnergy=1e99", "using 4", "keyEnergy", 4.0f},
        {"unknown key", "lineWidht=0.004", "lineWidht=0.004", "ignored", "lineWidth", 0.0056f},
        {"missing '=' after a key", "lineWidth 0.004", "lineWidth 0.004", "lineWidth stays 0.0056", "lineWidth",
         0.0056f},
        {"missing '='", "darker please", "darker please", "ignored", nullptr, 0.0f},
        {"empty value", "lineWidth=", "lineWidth=", "using 0.0056", "lineWidth", 0.0056f},
        {"blank value", "lineWidth =   ", "lineWidth=", "using 0.0056", "lineWidth", 0.0056f},
        {"empty key", "=0.5", "=0.5", "ignored", nullptr, 0.0f},
        {"duplicate key: the later wins", "contourBlend=0.5", "contourBlend=0.5", "using 0.5", "contourBlend",
         0.5f},
    };
    for (const Case& c : cases) {
        // The first line also gives the duplicate case something to repeat; the last shows that
        // reading goes on after the bad line.
        const LookFileContents read = parse("contourBlend=0.25\n" + c.line + "\nfillEnergy=0.75\n");
        ASSERT_EQ(read.messages.size(), 1u) << c.name;
        const std::string& message = read.messages[0];
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test. Lines are counted from 1.
        EXPECT_EQ(message.rfind("look.ini:2: ", 0), 0u) << c.name << ": " << message;
        EXPECT_NE(message.find(c.quoted), std::string::npos) << c.name << ": " << message;
        // The outcome must end the message, so even a full stop added after it fails.
        EXPECT_EQ(message.substr(message.size() - c.outcome.size()), c.outcome) << c.name << ": " << message;

        Look expected;
        expected.contourBlend = 0.25f;
        expected.fillEnergy = 0.75f;
        // Applied after the good lines' values, because the duplicate case replaces contourBlend's
        // 0.25 with 0.5.
        if (c.key)
            expected.*findLookSetting(c.key)->value = c.expected;
        EXPECT_TRUE(identical(read.look, expected)) << c.name << ": " << describe(read.look);
    }
}

TEST(LookFile, ADuplicateKeyNamesTheEarlierLine)
{
    const LookFileContents read = parse("strokeScale=2\n\nstrokeScale=0.5\n");
    ASSERT_EQ(read.messages.size(), 1u);
    EXPECT_EQ(read.messages[0], "look.ini:3: strokeScale=0.5 repeats line 1; the later line wins, using 0.5");
    EXPECT_EQ(read.look.strokeScale, 0.5f);
}

TEST(LookFile, CommentsBlankLinesSpacesAndWindowsLineEndsAreFine)
{
    // Together these cover carriage returns, a leading tab, spaces around the key and value, a
    // plus sign, an exponent (-1.5e1 is -15) and a last line without a line end.
    const LookFileContents read = parse(
        "# a comment\r\n"
        "; another\r\n"
        "\r\n"
        "   lineWidth  =  0.004 \r\n"
        "\tkeyAzimuth=+30\r\n"
        "keyElevation=-1.5e1");
    EXPECT_TRUE(read.messages.empty()) << read.messages.front();
    Look expected;
    expected.lineWidth = 0.004f;
    expected.keyAzimuthDegrees = 30.0f;
    expected.keyElevationDegrees = -15.0f;
    EXPECT_TRUE(identical(read.look, expected)) << describe(read.look);
}

TEST(LookFile, SeveralBadLinesGiveAMessageEachInOrder)
{
    TempDir folder;
    const std::string path = folder.write("dir/ship.look.ini",
                                          "hatchingBlend=0.5\n"
                                          "lineWidth=wide\n"
                                          "paperRed=0.8\n"
                                          "shadows=on\n"
                                          "paperBlue=2\n");
    const LookFileContents read = readLookFile(path);
    const std::vector<std::string> expected = {
        path + ":2: lineWidth=wide is not a number; using 0.0056",
        path + ":4: shadows=on is not a look setting; ignored",
        path + ":5: paperBlue=2 is outside 0..1; using 1",
    };
    EXPECT_EQ(read.messages, expected);
    Look look;
    look.hatchingBlend = 0.5f;
    look.paperRed = 0.8f;
    look.paperBlue = 1.0f;
    EXPECT_TRUE(identical(read.look, look)) << describe(read.look);
}

TEST(LookFile, AMissingFileGivesTheDefaultsQuietly)
{
    TempDir folder;
    const LookFileContents read = readLookFile((folder.path() / "none.look.ini").string());
    EXPECT_TRUE(identical(read.look, Look{}));
    // A model without a saved look is an ordinary case, unlike the folder in the next test, which
    // does give a message.
    EXPECT_TRUE(read.messages.empty());
}

TEST(LookFile, AFolderInPlaceOfTheFileGivesTheDefaultsAndOneMessage)
{
    TempDir folder;
    const LookFileContents read = readLookFile(folder.path().string());
    EXPECT_TRUE(identical(read.look, Look{}));
    ASSERT_EQ(read.messages.size(), 1u);
    // The path is followed directly by a colon and a space, with no line number, since the message
    // concerns the file as a whole.
    EXPECT_EQ(read.messages[0].rfind(folder.path().string() + ": ", 0), 0u) << read.messages[0];
}

TEST(LookFile, APathThatCannotBeWrittenGivesAnError)
{
    TempDir folder;
    // A plain file to be used as a parent folder, and below it a folder holding the very name to
    // be written: two ways for the write to fail without relying on permissions.
    const std::string plainFile = folder.write("plain.txt", "not a folder\n");
    std::filesystem::create_directory(folder.path() / "taken.look.ini");
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"folder missing", (folder.path() / "missing" / "ship.look.ini").string()},
        {"parent is a file", plainFile + "/ship.look.ini"},
        {"a folder stands there", (folder.path() / "taken.look.ini").string()},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        const LookFileWrite write = writeLookFile(c.path, Look{});
        EXPECT_FALSE(write.written) << c.name;
        // Only the beginning is fixed, as the reason after the colon may differ between systems.
        // For the empty path the text sought is "cannot write : ".
        EXPECT_NE(write.error.find("cannot write " + c.path + ": "), std::string::npos) << c.name << ": " << write.error;
    }
    // Nothing half-written is left behind.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.insert(entry.path().filename().string());
    // The exact set also shows that the folder "missing" was not created to make the write
    // succeed.
    EXPECT_EQ(names, (std::set<std::string>{"plain.txt", "taken.look.ini"}));
    // The name alone would not reveal a folder replaced by a file.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "taken.look.ini"));
}

TEST(LookFile, TheDefaultPathSitsBesideTheModel)
{
    struct Case {
        std::string model;
        std::string look;
    };
    // Only the last extension of the last path component is replaced: "ship.old.fbx" keeps ".old",
    // and the dots in "v1.2" and "dir.d" do not count. A leading dot belongs to the name, so
    // ".hidden" has no extension to drop.
    const Case cases[] = {
        {"dir/ship.glb", "dir/ship.look.ini"},
        {"ship.obj", "ship.look.ini"},
        {"/models/v1.2/ship.old.fbx", "/models/v1.2/ship.old.look.ini"},
        {"dir.d/ship", "dir.d/ship.look.ini"},
        {"dir/.hidden", "dir/.hidden.look.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultLookPath(c.model), c.look) << c.model;
}
