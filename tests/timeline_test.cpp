// The script's two mechanisms: the queue of relative-delay events and the
// float tweens.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/Timeline.h"
#include "camera/Tween.h"

namespace {

// Appends the event's name to `fired` when it runs.
std::function<void()> recordInto(std::vector<std::string>& fired, const std::string& name)
{
    // The list is captured by reference and the name by value, so the list must outlive the
    // callback; the tests declare it before the timeline.
    return [&fired, name] { fired.push_back(name); };
}

TEST(Timeline, EmptyTimelineDoesNothing)
{
    Timeline timeline;
    timeline.runTimeline(1.0f);
    EXPECT_TRUE(timeline.empty());
}

// Two steps of 0.25 take the front event from 1.0 to 0.5, while the second keeps its 0.5 although
// the same time has passed.
TEST(Timeline, OnlyTheFrontEventCountsDown)
{
    std::vector<std::string> fired;
    Timeline timeline;
    timeline.addEvent(1.0f, recordInto(fired, "first"));
    timeline.addEvent(0.5f, recordInto(fired, "second"));

    timeline.runTimeline(0.25f);
    timeline.runTimeline(0.25f);

    EXPECT_TRUE(fired.empty());
    ASSERT_EQ(timeline.size(), 2u);
    EXPECT_FLOAT_EQ(timeline.events()[0].delay, 0.5f);
    // Compared exactly, since no arithmetic may have touched this delay.
    EXPECT_EQ(timeline.events()[1].delay, 0.5f);
}

// The second event is charged the first one's 0.01, not the step's 0.02, which leaves 0.99.
TEST(Timeline, FiredEventPassesItsDelayOnToTheNextInTheSameStep)
{
    std::vector<std::string> fired;
    Timeline timeline;
    timeline.addEvent(0.01f, recordInto(fired, "first"));
    timeline.addEvent(1.0f, recordInto(fired, "second"));

    timeline.runTimeline(0.02f);

    EXPECT_EQ(fired, std::vector<std::string>{"first"});
    ASSERT_EQ(timeline.size(), 1u);
    EXPECT_FLOAT_EQ(timeline.events()[0].delay, 0.99f);
}

TEST(Timeline, PassesOnThePreStepDelayNotTheLeftoverOfTheStep)
{
    // The front event has 0.1 s left and the step is 0.3 s. What the next
    // event is charged is those 0.1 s (its delay 0.15 drops to 0.05 and it
    // waits), not the 0.2 s of the step after the first event's moment.
    std::vector<std::string> fired;
    Timeline timeline;
    timeline.addEvent(0.1f, recordInto(fired, "first"));
    timeline.addEvent(0.15f, recordInto(fired, "second"));

    timeline.runTimeline(0.3f);

    EXPECT_EQ(fired, std::vector<std::string>{"first"});
    ASSERT_EQ(timeline.size(), 1u);
    // Needs a tolerance because 0.15 - 0.1 is not exact in floats.
    EXPECT_NEAR(timeline.events()[0].delay, 0.05f, 1e-6f);
}

// The second step brings the first event to exactly 0, which counts as due. Its remaining 0.25 is
// charged to the second event, which falls below zero and fires too. An event passes on its delay
// as it stood before being charged, here 0.
TEST(Timeline, EventWithZeroDelayFiresInTheSameStepAsItsPredecessor)
{
    std::vector<std::string> fired;
    Timeline timeline;
    timeline.addEvent(0.5f, recordInto(fired, "first"));
    timeline.addEvent(0.0f, recordInto(fired, "second"));
    timeline.addEvent(2.0f, recordInto(fired, "third"));

    timeline.runTimeline(0.25f);
    EXPECT_TRUE(fired.empty());
    timeline.runTimeline(0.25f);

    EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(timeline.size(), 1u);
    // The zero-delay event passed on nothing: the third still waits 2 s.
    EXPECT_EQ(timeline.events()[0].delay, 2.0f);
}

// Added up, the delays put c at 0.6 s, yet a step of 0.4 s fires it, because each event is charged
// only its predecessor's own delay. d is charged c's 0.1 and waits with 0.4.
TEST(Timeline, ChainOfDueEventsFiresInInsertionOrderUntilOneMustWait)
{
    std::vector<std::string> fired;
    Timeline timeline;
    timeline.addEvent(0.3f, recordInto(fired, "a"));
    timeline.addEvent(0.2f, recordInto(fired, "b")); // 0.2 - 0.3 <= 0: fires
    timeline.addEvent(0.1f, recordInto(fired, "c")); // 0.1 - 0.2 <= 0: fires
    timeline.addEvent(0.5f, recordInto(fired, "d")); // 0.5 - 0.1: waits

    timeline.runTimeline(0.4f);

    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(timeline.size(), 1u);
    EXPECT_NEAR(timeline.events()[0].delay, 0.4f, 1e-6f);
}

// Ten steps of 1/60 s pass the 0.1 s delay, so the last of them and the 5 s step run on an empty
// queue and must not fire the event again.
TEST(Timeline, RunsDryAfterTheLastEvent)
{
    std::vector<std::string> fired;
    Timeline timeline;
    timeline.addEvent(0.1f, recordInto(fired, "only"));
    for (int step = 0; step < 10; ++step)
        timeline.runTimeline(1.0f / 60.0f);
    timeline.runTimeline(5.0f);

    EXPECT_EQ(fired, std::vector<std::string>{"only"});
    EXPECT_TRUE(timeline.empty());
}

// Each 0.5 s step covers a quarter of the 2 s. The tween stays listed until the fourth step, whose
// result is compared exactly, so rounding from the earlier steps must not remain. The list works
// through a pointer, so the value must outlive the tween.
TEST(Tweens, MovesLinearlyAndLandsExactlyOnTheEndValue)
{
    float value = 0.0f;
    TweenList tweens;
    tweens.startTween(&value, 1.0f, 2.0f);

    const float expected[] = {0.25f, 0.5f, 0.75f};
    for (float step : expected) {
        tweens.advanceTweens(0.5f);
        EXPECT_FLOAT_EQ(value, step);
        EXPECT_EQ(tweens.size(), 1u);
    }
    tweens.advanceTweens(0.5f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(tweens.empty());
}

// The start is 0.8, read at the first step: a quarter of the way down to 0 gives 0.6. Had it been
// read when the tween was added, the value would be 0.
TEST(Tweens, StartsFromTheTargetsValueAtItsFirstStep)
{
    float value = 0.0f;
    TweenList tweens;
    tweens.startTween(&value, 0.0f, 1.0f);
    value = 0.8f; // changed after the start, before the first step

    tweens.advanceTweens(0.25f);
    EXPECT_FLOAT_EQ(value, 0.6f);
}

// Extending the line by 0.3 s of a 0.2 s tween would reach 0.2 + 0.7 * 1.5 = 1.25; the value must
// stop at 0.9.
TEST(Tweens, StepLongerThanTheRemainingTimeFinishesTheTween)
{
    float value = 0.2f;
    TweenList tweens;
    tweens.startTween(&value, 0.9f, 0.2f);

    tweens.advanceTweens(0.3f);
    EXPECT_EQ(value, 0.9f);
    EXPECT_TRUE(tweens.empty());
}

// Even without a duration, the jump is made by the next advance, which also removes the tween.
TEST(Tweens, ZeroDurationJumpsToTheEndValue)
{
    float value = 0.3f;
    TweenList tweens;
    tweens.startTween(&value, 1.0f, 0.0f);

    tweens.advanceTweens(1.0f / 60.0f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(tweens.empty());
}

// The second tween ends in this step, so the third moves into its index and must still be advanced
// by the same 0.5 s. The last one ends as well, covering removal at the end of the list.
TEST(Tweens, RemovingATweenDoesNotSkipTheOneMovingIntoItsPlace)
{
    float first = 0.0f;
    float finishing = 0.0f;
    float following = 0.0f;
    float last = 0.0f;
    TweenList tweens;
    tweens.startTween(&first, 1.0f, 1.0f);
    tweens.startTween(&finishing, 1.0f, 0.1f);
    tweens.startTween(&following, 1.0f, 1.0f);
    tweens.startTween(&last, 1.0f, 0.2f);

    tweens.advanceTweens(0.5f);

    EXPECT_FLOAT_EQ(first, 0.5f);
    EXPECT_EQ(finishing, 1.0f);
    EXPECT_FLOAT_EQ(following, 0.5f);
    EXPECT_EQ(last, 1.0f);
    ASSERT_EQ(tweens.size(), 2u);
    // The survivors keep their order of insertion.
    EXPECT_EQ(tweens.tweens()[0].target, &first);
    EXPECT_EQ(tweens.tweens()[1].target, &following);
    EXPECT_FLOAT_EQ(tweens.tweens()[1].remaining, 0.5f);
}

// The first step leaves 0.25 s on the event; the second fires it, and the new tween advances at
// once by 0.25 of its 2 s, giving 0.125. With the tweens run before the timeline, the value would
// still be 0.
TEST(TimelineWithTweens, EventStartsATweenThatRunsFromTheSameStep)
{
    // The way the show's script uses them: an event starts a blend tween, and
    // each animation step runs the timeline first, then the tweens.
    float contourBlend = 0.0f;
    Timeline timeline;
    TweenList tweens;
    timeline.addEvent(0.5f, [&] { tweens.startTween(&contourBlend, 1.0f, 2.0f); });

    for (int step = 0; step < 2; ++step) {
        timeline.runTimeline(0.25f);
        tweens.advanceTweens(0.25f);
    }
    EXPECT_FLOAT_EQ(contourBlend, 0.125f);
    // Seven more steps cover the remaining 1.75 s.
    while (!tweens.empty()) {
        timeline.runTimeline(0.25f);
        tweens.advanceTweens(0.25f);
    }
    EXPECT_EQ(contourBlend, 1.0f);
}

} // namespace
