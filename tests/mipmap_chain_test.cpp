// Mipmap levels computed on the CPU: sizes of a full chain and the 2 x 2
// mean with rounding, odd sides and several channels. GL-free.

#include <vector>

#include <gtest/gtest.h>

#include "content/MipmapChain.h"

namespace {

TEST(MipmapChain, LevelSizesAndCountsFollowGl)
{
    EXPECT_EQ(fullMipLevelCount(512, 512), 10);
    EXPECT_EQ(fullMipLevelCount(1024, 512), 11);
    EXPECT_EQ(fullMipLevelCount(5, 3), 3);  // 5x3, 2x1, 1x1
    EXPECT_EQ(fullMipLevelCount(1, 1), 1);
    EXPECT_EQ(mipLevelSize(5, 1), 2);
    EXPECT_EQ(mipLevelSize(3, 2), 1);
    EXPECT_EQ(mipLevelSize(512, 9), 1);
    EXPECT_EQ(mipLevelSize(512, 12), 1);
}

TEST(MipmapChain, EachTexelIsTheRoundedMeanOfItsFour)
{
    const std::vector<std::uint8_t> grey = {0, 1, 10, 20,  //
                                            2, 1, 30, 41};
    EXPECT_EQ(halveImage(grey.data(), 4, 2, 1), (std::vector<std::uint8_t>{1, 25}));

    // Two channels kept apart.
    const std::vector<std::uint8_t> pairs = {0, 255, 4, 255,  //
                                             8, 255, 12, 251};
    EXPECT_EQ(halveImage(pairs.data(), 2, 2, 2), (std::vector<std::uint8_t>{6, 254}));
}

TEST(MipmapChain, OddSidesDropTheirLastRowAndColumnAndSingleTexelsPairWithThemselves)
{
    // 3 x 3 halves to 1 x 1: GL's sizes round down, the first 2 x 2 is all.
    const std::vector<std::uint8_t> image = {10, 10, 90,  //
                                             10, 10, 90,  //
                                             50, 50, 200};
    EXPECT_EQ(halveImage(image.data(), 3, 3, 1), (std::vector<std::uint8_t>{10}));
    const std::vector<std::uint8_t> column = {4, 8, 100};
    EXPECT_EQ(halveImage(column.data(), 1, 3, 1), (std::vector<std::uint8_t>{6}));
    const std::vector<std::uint8_t> single = {77};
    EXPECT_EQ(halveImage(single.data(), 1, 1, 1), (std::vector<std::uint8_t>{77}));
}

TEST(MipmapChain, UniformImagesStayUniformDownTheChain)
{
    std::vector<std::uint8_t> level(64 * 32 * 3, 123);
    int width = 64, height = 32;
    for (int index = 1; index < fullMipLevelCount(64, 32); ++index) {
        level = halveImage(level.data(), width, height, 3);
        width = mipLevelSize(64, index);
        height = mipLevelSize(32, index);
        ASSERT_EQ(level.size(), static_cast<std::size_t>(width * height * 3));
        for (const std::uint8_t value : level)
            ASSERT_EQ(value, 123);
    }
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
}

} // namespace
