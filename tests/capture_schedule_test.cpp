/*
 * Checks the schedules that say how far the show advances on a frame and whether that frame is
 * written out. rangeSchedule covers a span at a fixed step, stillSchedule single moments. Both
 * start at show time zero, so a capture that begins later first runs unwritten frames up to its
 * start. Times are mostly compared within 1e-9, since steps such as 1/30 have no exact double.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "capture/FrameSchedule.h"
#include "render/ShowScript.h"

namespace {

int writtenCount(const std::vector<ScheduledFrame>& frames)
{
    int count = 0;
    for (const ScheduledFrame& frame : frames)
        count += frame.written() ? 1 : 0;
    return count;
}

// Adds the steps of written and unwritten frames alike. As a schedule starts at zero, the sum has
// to equal the show time of its last frame: 12.0 for the range 10 to 12, not 2.0.
double totalTime(const std::vector<ScheduledFrame>& frames)
{
    double sum = 0.0;
    for (const ScheduledFrame& frame : frames)
        sum += frame.step;
    return sum;
}

TEST(FrameSchedule, TheShowLastsAsLongAsTheCameraPath)
{
    EXPECT_DOUBLE_EQ(showLength(), 125.0);
}

TEST(FrameSchedule, FrameCountMatchesTheRangeAndStep)
{
    struct Case {
        double from, to;
        int fps;
        int frames;
    };
    // Part frames are dropped: 1.01 s at 30 fps is 30.3 steps and gives 30. A range that runs
    // backwards gives none rather than a negative count.
    const Case cases[] = {
        {0.0, 125.0, 30, 3750}, {0.0, 125.0, 60, 7500}, {10.0, 12.0, 30, 60}, {2.0, 3.0, 10, 10},
        {0.0, 1.0 / 30.0, 30, 1}, {0.0, 0.02, 30, 0},  // shorter than one frame
        {1.0, 1.05, 10, 0},       {0.0, 1.01, 30, 30}, // the last whole frame before `to`
        {5.0, 4.0, 30, 0},
    };
    for (const Case& c : cases) {
        const double step = 1.0 / c.fps;
        EXPECT_EQ(framesInRange(c.from, c.to, step), c.frames) << c.from << " to " << c.to << " at " << c.fps;
        const std::vector<ScheduledFrame> frames = rangeSchedule(c.from, c.to, step, step);
        EXPECT_EQ(writtenCount(frames), c.frames) << c.from << " to " << c.to << " at " << c.fps;
    }
}

TEST(FrameSchedule, WrittenFramesFollowThePrerollAtTheFrameStep)
{
    const double step = 1.0 / 30.0;
    const std::vector<ScheduledFrame> frames = rangeSchedule(10.0, 12.0, step, step);
    // 10 s of preroll at 30 fps is 300 frames, and the 2 s range adds 60.
    ASSERT_EQ(frames.size(), 360u);
    for (std::size_t i = 0; i < 300; ++i) {
        EXPECT_FALSE(frames[i].written());
        EXPECT_DOUBLE_EQ(frames[i].step, step);
    }
    for (std::size_t i = 300; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].outputIndex, static_cast<int>(i - 300));
        EXPECT_DOUBLE_EQ(frames[i].step, step);
        // A frame's time is taken after its step: frame 299 ends the preroll at 10.0, so frame
        // 300, output 0, stands at 10.0 + 1/30.
        EXPECT_NEAR(frames[i].showTime, 10.0 + (i - 299) * step, 1e-9);
    }
    EXPECT_NEAR(frames.back().showTime, 12.0, 1e-9);
    EXPECT_NEAR(totalTime(frames), 12.0, 1e-9);
}

TEST(FrameSchedule, ARangeFromZeroMatchesTheWholeShowFrameForFrame)
{
    // Same steps from the start: frame k of a range is frame k of the show.
    const double step = 1.0 / 30.0;
    const auto part = rangeSchedule(4.0, 5.0, step, step);
    const auto whole = rangeSchedule(0.0, 125.0, step, step);
    // Output indices are not compared: the first 120 of these 150 frames are preroll in one
    // schedule and written in the other.
    for (std::size_t i = 0; i < part.size(); ++i) {
        EXPECT_DOUBLE_EQ(part[i].step, whole[i].step);
        EXPECT_NEAR(part[i].showTime, whole[i].showTime, 1e-9);
    }
}

TEST(FrameSchedule, ACoarsePrerollLandsExactlyOnTheRangeStart)
{
    const std::vector<ScheduledFrame> frames = rangeSchedule(10.1, 10.5, 0.1, 0.25);
    // 40 steps of 0.25 reach 10.0; one of 0.1 reaches 10.1; then 4 written.
    ASSERT_EQ(frames.size(), 45u);
    EXPECT_NEAR(frames[39].showTime, 10.0, 1e-9);
    EXPECT_NEAR(frames[40].step, 0.1, 1e-9);
    EXPECT_FALSE(frames[40].written());
    EXPECT_NEAR(frames[40].showTime, 10.1, 1e-9);
    EXPECT_EQ(writtenCount(frames), 4);
    EXPECT_NEAR(frames.back().showTime, 10.5, 1e-9);
}

TEST(FrameSchedule, StillsLandOnEachTimeWithAShorterLastStep)
{
    // 2.3 and 2.3000000001 are too close to get a frame each, so four times give three stills.
    const std::vector<ScheduledFrame> frames = stillSchedule({1.0, 2.3, 2.3000000001, 4.0}, 0.5);
    std::vector<double> stills;
    for (const ScheduledFrame& frame : frames) {
        EXPECT_GT(frame.step, 0.0);
        EXPECT_LE(frame.step, 0.5 + 1e-12);
        if (frame.written())
            stills.push_back(frame.showTime);
    }
    ASSERT_EQ(stills.size(), 3u);
    EXPECT_NEAR(stills[0], 1.0, 1e-9);
    EXPECT_NEAR(stills[1], 2.3, 1e-9);
    EXPECT_NEAR(stills[2], 4.0, 1e-9);
    EXPECT_NEAR(totalTime(frames), 4.0, 1e-9);
    // 1.0 = 2 x 0.5; 2.3 = 1.0 + 2 x 0.5 + 0.3; 4.0 = 2.3 + 3 x 0.5 + 0.2.
    EXPECT_EQ(frames.size(), 2u + 3u + 4u);
}

} // namespace
