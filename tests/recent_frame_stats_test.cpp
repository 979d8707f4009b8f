/*
 * Checks the sliding-window frame statistics and the choice of a vertical scale for a frame time
 * graph, using fixed inputs with results worked out by hand. Frame lengths go in as seconds and
 * come out as a rate, a mean and graph points in milliseconds, while GPU pass times are added
 * separately, one list per frame. The averages and the graph have windows of their own, so several
 * tests push more frames than one window holds and look at what remains.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/FrameTimeScale.h"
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
    // NaN equals nothing, so a pass missing from the list fails the comparison, whereas 0 could be
    // taken for a real average.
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
    // Thirty frames of 0.02 s take 0.6 s, which gives 50. With the ten slow frames still counted
    // it would be 40 frames in 1.6 s, or 25.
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
    // Only the 0.05 s frame counts. Had the zero length been kept as a frame, the rate would
    // double to 40.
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
    // One run of 8 ms spread over four kept frames gives 2, not 8. This way the pass averages add
    // up to the GPU time per frame: 2 + 5 + 1 = 8.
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
    // The only frame with a shadow pass has left the window of two, so its name goes too instead
    // of staying listed at zero. The scene average is then (2 + 4) / 2 = 3.
    EXPECT_EQ(namesOf(stats.passAverages()), (std::vector<std::string>{"scene"}));
    EXPECT_DOUBLE_EQ(stats.gpuMillisecondsPerFrame(), 3.0);

    // Gives clear() a frame length to drop as well as the pass times.
    stats.addFrameTime(0.01);
    stats.clear();
    EXPECT_TRUE(stats.passAverages().empty());
    EXPECT_EQ(stats.timedFrames(), 0u);
    EXPECT_EQ(stats.framesPerSecond(), 0.0);
}

TEST(RecentFrameStats, TheGraphKeepsTheLastFramesOfItsWindowOldestFirst)
{
    // Averages run over two frames, the graph over three.
    RecentFrameStats stats(2, 3);
    EXPECT_TRUE(stats.graphMilliseconds().empty());
    EXPECT_EQ(stats.longestGraphMilliseconds(), 0.0f) << "no frame yet";
    // The long first frame leaves the window; a length that is no frame is
    // not drawn either.
    for (double seconds : {0.5, 0.01, 0.02, 0.0, 0.03, 0.04})
        stats.addFrameTime(seconds);
    const std::vector<float> graph = stats.graphMilliseconds();
    ASSERT_EQ(graph.size(), 3u);
    EXPECT_FLOAT_EQ(graph[0], 20.0f);
    EXPECT_FLOAT_EQ(graph[1], 30.0f);
    EXPECT_FLOAT_EQ(graph[2], 40.0f);
    // The maximum covers the kept frames only, so the 500 ms frame no longer counts.
    EXPECT_FLOAT_EQ(stats.longestGraphMilliseconds(), 40.0f);
    EXPECT_NEAR(stats.meanFrameMilliseconds(), 35.0, 1e-9) << "the averages keep their own window";

    stats.clear();
    EXPECT_TRUE(stats.graphMilliseconds().empty());
    EXPECT_EQ(stats.longestGraphMilliseconds(), 0.0f);
}

TEST(RecentFrameStats, ByDefaultTheGraphShowsMoreFramesThanTheAveragesUse)
{
    RecentFrameStats stats;
    const std::size_t slowFrames = RecentFrameStats::defaultGraphWindow;
    for (std::size_t frame = 0; frame < slowFrames; ++frame)
        stats.addFrameTime(0.1);
    // Just enough fast frames to fill the averaging window. Slow ones stay at the front of the
    // graph only while its default window is the larger of the two.
    for (std::size_t frame = 0; frame < RecentFrameStats::defaultFrameWindow; ++frame)
        stats.addFrameTime(0.02);
    EXPECT_NEAR(stats.meanFrameMilliseconds(), 20.0, 1e-9);
    const std::vector<float> graph = stats.graphMilliseconds();
    ASSERT_EQ(graph.size(), RecentFrameStats::defaultGraphWindow);
    EXPECT_FLOAT_EQ(graph.front(), 100.0f) << "slow frames still on the graph";
    EXPECT_FLOAT_EQ(graph.back(), 20.0f);
    EXPECT_FLOAT_EQ(stats.longestGraphMilliseconds(), 100.0f);
}

TEST(FrameTimeScale, TheTopIsTheFirstCommonBudgetAtOrAboveTheLongestFrame)
{
    using frameBudgets::fps30;
    using frameBudgets::fps60;
    // Each row gives the longest frame, the expected top and the budgets to mark, which are those
    // strictly below the top. A length equal to a budget keeps that budget as the top, so fps30
    // does not mark itself. Past 1000 ms the top goes up to a whole thousand, as 1001 gives 2000,
    // and NaN falls back to the smallest scale.
    const struct {
        float longest;
        float top;
        std::vector<float> marked;
    } cases[] = {
        {0.0f, fps60, {}},
        {10.0f, fps60, {}},
        {fps60, fps60, {}},
        {20.0f, fps30, {fps60}},
        {fps30, fps30, {fps60}},
        {50.0f, 1000.0f / 15.0f, {fps60, fps30}},
        {99.0f, 100.0f, {fps60, fps30}},
        {150.0f, 200.0f, {fps60, fps30}},
        {450.0f, 500.0f, {fps60, fps30}},
        {1000.0f, 1000.0f, {fps60, fps30}},
        {1001.0f, 2000.0f, {fps60, fps30}},
        {2500.0f, 3000.0f, {fps60, fps30}},
        {std::nanf(""), fps60, {}},
    };
    for (const auto& test : cases) {
        const FrameTimeScale scale = frameTimeScale(test.longest);
        EXPECT_FLOAT_EQ(scale.topMilliseconds, test.top) << "longest " << test.longest;
        EXPECT_EQ(scale.markedMilliseconds, test.marked) << "longest " << test.longest;
    }
}

} // namespace
