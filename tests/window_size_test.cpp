/*
 * Checks fitWindowSize against a table of configured sizes and screen limits, comparing the width,
 * height and notice of each result. The table feeds one parameterized test, so each row runs and
 * reports as a test of its own. A separate test passes another owner name and expects to find it
 * in the notice.
 */
#include <gtest/gtest.h>

#include "app/WindowSize.h"

namespace {

struct WindowSizeCase {
    const char* name;
    PixelSize configured;
    PixelSize largest;
    PixelSize expected;
    // Empty when the configured size is accepted unchanged.
    const char* notice;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WindowSizeCase.
void PrintTo(const WindowSizeCase& sizeCase, std::ostream* out)
{
    *out << sizeCase.name;
}

class WindowSizes : public ::testing::TestWithParam<WindowSizeCase> {};

TEST_P(WindowSizes, AreAlwaysOnesTheScreenCanMake)
{
    const WindowSizeCase& sizeCase = GetParam();
    const WindowSizeChoice choice = fitWindowSize(sizeCase.configured, sizeCase.largest, "this screen");
    EXPECT_EQ(choice.size.width, sizeCase.expected.width);
    EXPECT_EQ(choice.size.height, sizeCase.expected.height);
    EXPECT_EQ(choice.notice, sizeCase.notice);
}

const PixelSize fullHd{1920, 1080};
const PixelSize tiny{64, 36};

// Too large a side is cut on its own: 4000x600 on a 1920x1080 screen keeps its height and becomes
// 1920x600. A side of zero or less discards both: 1280x0 becomes 1920x1080, not 1280x1080.
const WindowSizeCase windowSizeCases[] = {
    {"FitsAsConfigured", {1280, 720}, fullHd, {1280, 720}, ""},
    {"ExactlyTheScreen", {1920, 1080}, fullHd, {1920, 1080}, ""},
    {"DefaultOnASmallScreen", {1920, 1080}, tiny, {64, 36},
     "config.ini: window size 1920x1080 is more than this screen offers (64x36), using 64x36"},
    {"HugeBothWays", {100000, 100000}, fullHd, {1920, 1080},
     "config.ini: window size 100000x100000 is more than this screen offers (1920x1080), using 1920x1080"},
    {"TooWideOnly", {4000, 600}, fullHd, {1920, 600},
     "config.ini: window size 4000x600 is more than this screen offers (1920x1080), using 1920x600"},
    {"NegativeWidth", {-64, 36}, fullHd, {1920, 1080},
     "config.ini: window size -64x36 is not positive, using 1920x1080"},
    {"NegativeHeightOnASmallScreen", {64, -1}, tiny, {64, 36},
     "config.ini: window size 64x-1 is not positive, using 64x36"},
    {"ZeroHeight", {1280, 0}, fullHd, {1920, 1080}, "config.ini: window size 1280x0 is not positive, using 1920x1080"},
    {"LargestNegative", {-2147483647 - 1, 720}, fullHd, {1920, 1080},
     "config.ini: window size -2147483648x720 is not positive, using 1920x1080"},
    {"OnePixel", {1, 1}, fullHd, {1, 1}, ""},
};

// GoogleTest accepts only unique names made of letters and digits here, which restricts the name
// column of the table.
INSTANTIATE_TEST_SUITE_P(Cases, WindowSizes, ::testing::ValuesIn(windowSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowSizeLimit, NamesItsOwner)
{
    const WindowSizeChoice choice = fitWindowSize({20000, 100}, {16384, 16384}, "this driver");
    EXPECT_EQ(choice.size.width, 16384);
    EXPECT_EQ(choice.size.height, 100);
    EXPECT_EQ(choice.notice,
              "config.ini: window size 20000x100 is more than this driver offers (16384x16384), using 16384x100");
}

} // namespace
