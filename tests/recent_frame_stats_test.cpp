#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/RecentFrameStats.h"

namespace {

std::vector<std::string> namesOf(const std::vector<PassAverage>& averages)
{
    std::vector<std::string> names;
    for (const PassAverage& average : averages)
        names.push_back(average.name);
    return names;
}

double averageOf(const std::vector<PassAverage>& averages, const std::string& name)
{
    for (const PassAverage& average : averages)
        if (average.name == name)
            return average.milliseconds;
    return std::nan("");
}

TEST(RecentFrameStats, FrameRateComesFromTheLastFramesOnly)
{
    RecentFrameStats stats(30);
    EXPECT_EQ(stats.framesPerSecond(), 0.0) << "no frame yet";
    for (int frame = 0; frame < 10; ++frame)
        stats.addFrameTime(0.1);
    for (int frame = 0; frame < 30; ++frame)
        stats.addFrameTime(0.02);
    EXPECT_NEAR(stats.framesPerSecond(), 50.0, 1e-9) << "the slow frames have left the window";
    EXPECT_NEAR(stats.meanFrameMilliseconds(), 20.0, 1e-9);
}

TEST(RecentFrameStats, FrameLengthsThatAreNotPositiveSecondsAreNotCounted)
{
    RecentFrameStats stats(4);
    stats.addFrameTime(0.05);
    for (double bad : {0.0, -0.1, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        stats.addFrameTime(bad);
    EXPECT_NEAR(stats.framesPerSecond(), 20.0, 1e-9);
    EXPECT_TRUE(std::isfinite(stats.meanFrameMilliseconds()));
}

TEST(RecentFrameStats, APassAveragesOverAllKeptFramesCountingSkippedOnesAsZero)
{
    RecentFrameStats stats(4);
    stats.addPassTimes({{"scene", 4.0}, {"combine", 1.0}});
    stats.addPassTimes({{"shadow", 8.0}, {"scene", 6.0}, {"combine", 1.0}});
    stats.addPassTimes({{"scene", 5.0}, {"combine", 1.0}});
    stats.addPassTimes({{"scene", 5.0}, {"combine", 1.0}});
    const std::vector<PassAverage> averages = stats.passAverages();
    EXPECT_EQ(namesOf(averages), (std::vector<std::string>{"shadow", "scene", "combine"}))
        << "the shadow pass keeps its place before the scene though it runs now and then";
    EXPECT_DOUBLE_EQ(averageOf(averages, "shadow"), 2.0);
    EXPECT_DOUBLE_EQ(averageOf(averages, "scene"), 5.0);
    EXPECT_DOUBLE_EQ(averageOf(averages, "combine"), 1.0);
    EXPECT_DOUBLE_EQ(stats.gpuMillisecondsPerFrame(), 8.0);
    EXPECT_EQ(stats.timedFrames(), 4u);
}

TEST(RecentFrameStats, OldPassTimesLeaveTheWindowAndClearEmptiesIt)
{
    RecentFrameStats stats(2);
    stats.addPassTimes({{"shadow", 30.0}, {"scene", 3.0}});
    stats.addPassTimes({{"scene", 2.0}});
    stats.addPassTimes({{"scene", 4.0}});
    EXPECT_EQ(namesOf(stats.passAverages()), (std::vector<std::string>{"scene"}));
    EXPECT_DOUBLE_EQ(stats.gpuMillisecondsPerFrame(), 3.0);

    stats.addFrameTime(0.01);
    stats.clear();
    EXPECT_TRUE(stats.passAverages().empty());
    EXPECT_EQ(stats.timedFrames(), 0u);
    EXPECT_EQ(stats.framesPerSecond(), 0.0);
}

} // namespace
