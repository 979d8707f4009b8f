/*
 * Checks that gathered frame times give a rate, frames over seconds, only once their total passes
 * one second, and that counting then starts afresh.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "app/FrameRateCounter.h"

namespace {

// Default formatting keeps six significant digits: 300 / 1.002 = 299.4012 gives "299.401".
std::string streamed(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

TEST(FrameRate, ReportsFramesOverGatheredSecondsOnceBeyondOneSecond)
{
    FrameRateCounter counter;
    // 299 frames of 1.002 / 300 s stay below one second in total.
    const float frameSeconds = 1.002f / 300.0f;
    for (int frame = 0; frame < 299; ++frame)
        ASSERT_FALSE(counter.addFrame(frameSeconds).has_value()) << "frame " << frame;
    const auto rate = counter.addFrame(frameSeconds);
    ASSERT_TRUE(rate.has_value());
    EXPECT_EQ(streamed(*rate), "299.401");
}

TEST(FrameRate, ExactlyOneSecondPrintsNothingYet)
{
    FrameRateCounter counter;
    // Halves and quarters are exact in binary, so the total is exactly 1 here.
    EXPECT_FALSE(counter.addFrame(0.5f).has_value());
    EXPECT_FALSE(counter.addFrame(0.5f).has_value());
    const auto rate = counter.addFrame(0.25f);
    ASSERT_TRUE(rate.has_value());
    EXPECT_DOUBLE_EQ(*rate, 3.0 / 1.25);
}

TEST(FrameRate, StartsOverAfterAReport)
{
    FrameRateCounter counter;
    ASSERT_TRUE(counter.addFrame(2.0f).has_value());
    // Had the 2 seconds been kept, this frame would already report.
    EXPECT_FALSE(counter.addFrame(0.6f).has_value());
    const auto rate = counter.addFrame(0.6f);
    ASSERT_TRUE(rate.has_value());
    EXPECT_NEAR(*rate, 2.0 / 1.2, 1e-6);
}

} // namespace
