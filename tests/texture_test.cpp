// 2D texture loading against the real driver: formats, mipmaps, sampling
// parameters, row order and the messages for unusable images.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "content/Texture.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

// Every byte differs, so row order and channel order show in a read-back.
std::vector<unsigned char> patternPixels(int width, int height, int channels)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * channels));
    // Steps of 7 wrap modulo 256 (i = 36 gives 255, i = 37 gives 6), and since 7 is odd no value
    // returns within 256 bytes. The largest image here, 8x4 with 4 channels, has 128.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7 + 3);
    return pixels;
}

// Writes tightly packed rows, the stride being width * channels. The file lives in dir, so the
// returned path is good only as long as that TempDir is.
std::string writePng(const TempDir& dir, const std::string& name, int width, int height, int channels,
                     const std::vector<unsigned char>& pixels)
{
    const std::string path = (dir.path() / name).string();
    stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels);
    return path;
}

// Leaves texture 0 bound, whatever was bound before. A level without an image reports a width of
// 0, which the rejected-image test relies on.
GLint levelParameter(GLuint texture, GLint level, GLenum parameter)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

GLint textureParameter(GLuint texture, GLenum parameter)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

std::vector<unsigned char> readLevel0(GLuint texture, GLenum format, int width, int height, int channels)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * channels));
    // Packs rows without padding. At the default alignment of 4, the 15-byte rows of a 5x3 RGB
    // image would start 16 bytes apart and run past the 45-byte vector. The default is put back
    // below for later reads.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

// Trilinear here means linear filtering within a mip level and between two levels; magnification
// has no smaller level to blend, so it is plain linear.
void expectRepeatingTrilinear(GLuint texture)
{
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

// One parameter set: expectedFormat serves both as the internal format the texture must report and
// as the format its pixels are read back in.
struct FormatCase {
    int channels;
    GLenum expectedFormat;
};

using TextureLoading = GlTest;

class TextureFormatTest : public GlTest, public ::testing::WithParamInterface<FormatCase> {};

}  // namespace

TEST_P(TextureFormatTest, UploadsUnsizedFormatWithFullMipChainAndRepeatingTrilinearSampling)
{
    const FormatCase format = GetParam();
    TempDir dir;
    constexpr int width = 8, height = 4;  // mip chain 8x4, 4x2, 2x1, 1x1
    const auto pixels = patternPixels(width, height, format.channels);
    const std::string path = writePng(dir, "image.png", width, height, format.channels, pixels);

    int loadedWidth = 0, loadedHeight = 0, loadedChannels = 0;
    // Capturing starts right before the load and ends at text(), so the output checked is the
    // load's own and later test messages reach the real stdout.
    StdoutCapture output;
    const TextureName texture = loadTexture2D(path, loadedWidth, loadedHeight, loadedChannels);
    EXPECT_EQ(output.text(), "");

    ASSERT_NE(texture, 0u);
    EXPECT_EQ(loadedWidth, width);
    EXPECT_EQ(loadedHeight, height);
    EXPECT_EQ(loadedChannels, format.channels);
    EXPECT_EQ(static_cast<GLenum>(levelParameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT)), format.expectedFormat);
    // Level 3 is the last of the chain: 8x4 halves to 4x2, then 2x1, then 1x1, the height staying
    // at 1 once it gets there.
    EXPECT_EQ(levelParameter(texture, 3, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(levelParameter(texture, 3, GL_TEXTURE_HEIGHT), 1);
    expectRepeatingTrilinear(texture);
    EXPECT_EQ(readLevel0(texture, format.expectedFormat, width, height, format.channels), pixels)
        << "level 0 must hold the file's rows in file order (no flip)";

    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "loading leaves texture 0 bound";
}

// Recomputes level 1 from the source pixels on the CPU and compares it byte for byte with what the
// texture holds, so a different rounding rule would show.
TEST_P(TextureFormatTest, EachSmallerLevelHoldsTheRoundedMeansOfTheLevelAbove)
{
    const FormatCase format = GetParam();
    TempDir dir;
    constexpr int width = 4, height = 2;  // level 1 is 2x1, level 2 1x1
    const auto pixels = patternPixels(width, height, format.channels);
    const std::string path = writePng(dir, "image.png", width, height, format.channels, pixels);
    int w = 0, h = 0, c = 0;
    const TextureName texture = loadTexture2D(path, w, h, c);

    // Widened to unsigned so that the sum of four bytes plus the rounding term cannot wrap.
    const auto texel = [&](int x, int y, int channel) {
        return static_cast<unsigned>(pixels[static_cast<std::size_t>((y * width + x) * format.channels + channel)]);
    };
    std::vector<unsigned char> expected;
    // Each texel of level 1 averages a 2x2 block, channel by channel. Adding 2 before the shift by
    // 2 rounds to nearest, halves upwards: for RGB, the first channel of the first block is 3, 24,
    // 87 and 108, so (222 + 2) >> 2 gives 56 where plain truncation would give 55.
    for (int x = 0; x < 2; ++x)
        for (int channel = 0; channel < format.channels; ++channel)
            expected.push_back(static_cast<unsigned char>(
                (2 + texel(2 * x, 0, channel) + texel(2 * x + 1, 0, channel) + texel(2 * x, 1, channel) +
                 texel(2 * x + 1, 1, channel)) >> 2));

    std::vector<unsigned char> level1(expected.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 1, format.expectedFormat, GL_UNSIGNED_BYTE, level1.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(level1, expected);
}

// A plain TEST without the GL fixture: reading and computing the levels is exercised apart from
// any upload. One log is shared by the three reads, so its final text also shows their order.
TEST(TextureReading, ReadingComputesTheWholeChainAndReportsUnusableImagesToItsLog)
{
    TempDir dir;
    const std::string colour = writePng(dir, "colour.png", 8, 4, 3, patternPixels(8, 4, 3));
    const std::string grey = writePng(dir, "grey.png", 4, 4, 1, patternPixels(4, 4, 1));
    const std::string missing = (dir.path() / "missing.png").string();

    std::ostringstream log;
    StdoutCapture output;
    const TextureImage read = readTextureImage(colour, log);
    ASSERT_TRUE(read.image.decoded());
    ASSERT_EQ(read.smallerLevels.size(), 3u) << "4x2, 2x1, 1x1";
    // The last level is a single texel, one byte for each of the three channels.
    EXPECT_EQ(read.smallerLevels.back().size(), 3u);
    EXPECT_TRUE(readTextureImage(grey, log).smallerLevels.empty());
    EXPECT_FALSE(readTextureImage(missing, log).image.decoded());
    // The good image adds nothing to the log, so the two messages follow each other directly: grey
    // first, then missing.
    EXPECT_EQ(log.str(), "Unsupported Texture format!" + grey + "\nTexture failed to load: " + missing + "\n");
    EXPECT_EQ(output.text(), "") << "reading prints only to its log";
}

// Runs each TextureFormatTest once for RGB and once for RGBA, with the suffixes 3Channels and
// 4Channels in the test names.
INSTANTIATE_TEST_SUITE_P(ColourImages, TextureFormatTest,
                         ::testing::Values(FormatCase{3, GL_RGB}, FormatCase{4, GL_RGBA}),
                         [](const auto& info) { return std::to_string(info.param.channels) + "Channels"; });

// With an unpack alignment of 4, GL would step 16 bytes per row through data whose rows are 15
// bytes long, shifting the second row by one byte and the third by two. An exact read-back rules
// that out.
TEST_F(TextureLoading, RgbImageWithRowsNotFourByteAlignedIsReadExactlyAndPixelStoreIsRestored)
{
    TempDir dir;
    constexpr int width = 5, height = 3, channels = 3;  // 15-byte rows
    const auto pixels = patternPixels(width, height, channels);
    const std::string path = writePng(dir, "odd.png", width, height, channels, pixels);

    int w = 0, h = 0, c = 0;
    const TextureName texture = loadTexture2D(path, w, h, c);

    EXPECT_EQ(readLevel0(texture, GL_RGB, width, height, channels), pixels);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the unpack alignment must be left at GL's default";
}

// A rejected image differs from a missing one: the file decodes, so its channel count is still
// reported, but nothing is uploaded. The caller gets a real texture object with the usual sampling
// parameters.
TEST_F(TextureLoading, GreyAndGreyAlphaImagesAreRejectedButKeepTheirNameAndSampling)
{
    for (const int channels : {1, 2}) {
        TempDir dir;
        const auto pixels = patternPixels(4, 4, channels);
        const std::string path = writePng(dir, "grey.png", 4, 4, channels, pixels);

        int w = 0, h = 0, c = 0;
        StdoutCapture output;
        const TextureName texture = loadTexture2D(path, w, h, c);
        EXPECT_EQ(output.text(), "Unsupported Texture format!" + path + "\n") << channels << " channels";

        EXPECT_NE(texture, 0u);
        // A generated name becomes a texture object only once it has been bound, so this asks for
        // more than a nonzero name.
        EXPECT_EQ(glIsTexture(texture), GL_TRUE);
        EXPECT_EQ(c, channels);
        EXPECT_EQ(levelParameter(texture, 0, GL_TEXTURE_WIDTH), 0) << "no image is uploaded";
        expectRepeatingTrilinear(texture);
    }
}

TEST_F(TextureLoading, MissingFileReportsItsPathAndStillReturnsATextureName)
{
    TempDir dir;
    const std::string path = (dir.path() / "absent.png").string();
    // Nonzero starting values show that a failed load writes zeros itself instead of leaving the
    // caller's variables untouched.
    int w = 5, h = 5, c = 5;
    StdoutCapture output;
    const TextureName texture = loadTexture2D(path, w, h, c);
    EXPECT_EQ(output.text(), "Texture failed to load: " + path + "\n");
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(c, 0);

    // The name is usable: binding it later is valid and gives an empty texture.
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL keeps an error flag until it is queried, so this covers the calls before the bind as
    // well.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(TextureLoading, TextureJoinsDirectoryAndMaterialPathWithOneSlash)
{
    TempDir dir;
    const auto pixels = patternPixels(2, 2, 4);
    // The image writer creates no folders, so the subfolder has to exist first.
    std::filesystem::create_directories(dir.path() / "img");
    writePng(dir, "img/wood.png", 2, 2, 4, pixels);

    // The directory has no trailing slash and the material path no leading one, so the file is
    // found only if the constructor puts a slash between them. Both strings are kept as given.
    const Texture texture("img/wood.png", dir.path().string());
    EXPECT_EQ(texture.path, "img/wood.png");
    EXPECT_EQ(texture.directory, dir.path().string());
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.channels, 4);
    EXPECT_EQ(levelParameter(texture.id, 0, GL_TEXTURE_WIDTH), 2);
}

TEST_F(TextureLoading, TextureOpensThePathWithoutConvertingSeparatorsOrTrimming)
{
    TempDir dir;
    StdoutCapture output;
    // The message is used to see the path that was tried: the leading space and the backslash must
    // both survive in it, after the one slash that joins it to the directory.
    const Texture texture(" img\\wood.png", dir.path().string());
    EXPECT_EQ(output.text(), "Texture failed to load: " + dir.path().string() + "/ img\\wood.png\n");
    EXPECT_NE(texture.id, 0u);
}
