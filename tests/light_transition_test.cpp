// Light transitions without GL: the queue's timing (delays, zero durations,
// chained starts), how steps change point and spot parameters (exact landing,
// phi truncation, moving and non-moving poses), the kind defaults and the
// scripted fade and flicker records.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "lights/LightDefaults.h"
#include "lights/LightEffects.h"
#include "lights/ParameterSteps.h"
#include "lights/TransitionQueue.h"

namespace {

// 1/60 has no exact binary form, so sums of frames drift a little. Values partway are compared
// with a tolerance, while finished transitions are compared exactly.
constexpr float frame = 1.0f / 60.0f;

// Everything but the energy stays at the default record, which has phi 100000, a zero inner cone
// and no movement.
LightParameters withEnergy(const glm::vec3& energy)
{
    LightParameters p;
    p.energy = energy;
    return p;
}

// Runs point-light steps of the given size until the queue is empty or
// maxSteps ran; returns how many steps advanced.
int runPointSteps(TransitionQueue& queue, LightParameters& p, float time, int maxSteps)
{
    int advanced = 0;
    // The limit counts updates, including those that only wait out a delay, while the result
    // counts just the updates that gave a step.
    for (int i = 0; i < maxSteps && !queue.empty(); ++i) {
        if (auto step = queue.advance(time)) {
            applyPointLightStep(p, *step);
            ++advanced;
        }
    }
    return advanced;
}

TEST(TransitionQueue, EmptyQueueGivesNoStep)
{
    TransitionQueue queue;
    EXPECT_FALSE(queue.advance(0.5f).has_value());
}

TEST(TransitionQueue, ZeroDurationCompletesAtFirstUpdate)
{
    TransitionQueue queue;
    LightParameters p = withEnergy({1.0f, 1.0f, 1.0f});
    // With a duration of zero there is nothing to divide the update by, so the step is marked as
    // completing and sets the target itself.
    queue.append(p, withEnergy({0.25f, 0.5f, 0.75f}), 0.0f, 0.0f);
    auto step = queue.advance(frame);
    ASSERT_TRUE(step.has_value());
    EXPECT_TRUE(step->completes);
    applyPointLightStep(p, *step);
    EXPECT_EQ(p.energy, glm::vec3(0.25f, 0.5f, 0.75f));
    // The step is applied without the queue at hand, so it is advance that removes a finished
    // transition.
    EXPECT_TRUE(queue.empty());
}

TEST(TransitionQueue, NegativeDurationCompletesAtOnce)
{
    TransitionQueue queue;
    LightParameters p;
    // A negative duration is treated like zero instead of running backwards.
    queue.append(p, withEnergy({2.0f, 2.0f, 2.0f}), -1.0f, 0.0f);
    auto step = queue.advance(frame);
    ASSERT_TRUE(step.has_value());
    EXPECT_TRUE(step->completes);
}

TEST(TransitionQueue, QueuedTransitionStartsFromPreviousTarget)
{
    TransitionQueue queue;
    const LightParameters current = withEnergy({0.1f, 0.1f, 0.1f});
    // The queue is empty here, so this start comes from the light's current parameters.
    queue.append(current, withEnergy({1.0f, 0.0f, 0.0f}), 2.0f, 0.0f);
    queue.advance(0.5f); // the light is somewhere in between now
    const LightParameters elsewhere = withEnergy({0.7f, 0.7f, 0.7f});
    // The current parameters passed here are ignored, because the queue is not empty. The start is
    // the red target in front, which is where the light will be when this transition gets its
    // turn; starting from (0.7, 0.7, 0.7) would make it jump.
    queue.append(elsewhere, withEnergy({0.0f, 1.0f, 0.0f}), 1.0f, 0.0f);

    EXPECT_EQ(queue[0].start.energy, current.energy);
    EXPECT_EQ(queue[1].start.energy, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(queue[1].remaining, 1.0f);
    EXPECT_FLOAT_EQ(queue[1].elapsed, 0.0f);
}

TEST(TransitionQueue, StartIsFixedWhenQueued)
{
    TransitionQueue queue;
    LightParameters p = withEnergy({0.2f, 0.2f, 0.2f});
    queue.append(p, withEnergy({1.0f, 1.0f, 1.0f}), 1.0f, 0.0f);
    // The queue keeps its own copy of the start, so this change must not reach it.
    p.energy = glm::vec3(5.0f); // the light changes afterwards
    EXPECT_EQ(queue.front().start.energy, glm::vec3(0.2f));
}

TEST(TransitionQueue, UpdateThatEndsTheDelayAdvancesByTheDelayLeft)
{
    TransitionQueue queue;
    // The update is longer than the delay: 0.05 - 0.2 leaves the delay at -0.15. The transition
    // then moves on by the 0.05 s that were left of the delay, so 0.95 of its 1 s remains and the
    // step's fraction is 0.05.
    queue.append(LightParameters(), withEnergy({1.0f, 1.0f, 1.0f}), 1.0f, 0.05f);
    auto step = queue.advance(0.2f);
    ASSERT_TRUE(step.has_value());
    EXPECT_NEAR(queue.front().delay, -0.15f, 1e-6f);
    EXPECT_NEAR(queue.front().elapsed, 0.05f, 1e-6f);
    EXPECT_NEAR(queue.front().remaining, 0.95f, 1e-6f);
    EXPECT_NEAR(step->fraction, 0.05f, 1e-6f);
}

struct DelayCase {
    // Used as the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    float delay;
    float updateTime;
    int waitingUpdates; // updates that return no step before the first step
};

class TransitionDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(TransitionDelay, WaitsOutTheDelayBeforeStepping)
{
    const DelayCase& c = GetParam();
    TransitionQueue queue;
    // Ten seconds are far longer than the updates in any case, so a step seen here is never one
    // that completes.
    queue.append(LightParameters(), withEnergy({1.0f, 1.0f, 1.0f}), 10.0f, c.delay);
    for (int i = 0; i < c.waitingUpdates; ++i)
        EXPECT_FALSE(queue.advance(c.updateTime).has_value()) << "update " << i;
    EXPECT_TRUE(queue.advance(c.updateTime).has_value());
}

// In the case of several updates, nine frames use up 0.15 of the 0.16 s and the tenth crosses
// zero. In the exact case 0.5 - 0.25 - 0.25 is exactly 0 in binary, so two updates wait and the
// third steps.
const DelayCase delayCases[] = {
    {"NoDelay", 0.0f, 0.1f, 0},
    {"ShorterThanUpdate", 0.05f, 0.2f, 0},
    // Landing exactly on zero still waits; the next update steps fully.
    {"EndsExactlyOnUpdate", 0.5f, 0.25f, 2},
    {"SeveralUpdates", 0.16f, frame, 9},
    {"NegativeDelayIgnored", -1.0f, 0.1f, 0},
};

// The generator has to return a std::string, so the plain character pointer is converted.
INSTANTIATE_TEST_SUITE_P(Cases, TransitionDelay, ::testing::ValuesIn(delayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TransitionQueue, OnlyTheFrontAdvances)
{
    TransitionQueue queue;
    queue.append(LightParameters(), withEnergy({1.0f, 1.0f, 1.0f}), 1.0f, 0.0f);
    queue.append(LightParameters(), withEnergy({0.0f, 0.0f, 0.0f}), 1.0f, 0.3f);
    // The second transition's delay does not run down while it waits, so it counts from the moment
    // that transition reaches the front and not from when it was queued.
    queue.advance(0.5f);
    EXPECT_FLOAT_EQ(queue[1].delay, 0.3f);
    EXPECT_FLOAT_EQ(queue[1].elapsed, 0.0f);
}

TEST(PointLightSteps, HalfwayAndExactlyOnTarget)
{
    TransitionQueue queue;
    LightParameters p;
    const glm::vec3 target{1.0f, 0.9f, 0.9f};
    queue.append(p, withEnergy(target), 3.0f, 0.0f);

    // Half of the 3 s, so each component should be at half its target, having started from zero.
    runPointSteps(queue, p, frame, 90); // 1.5 s
    EXPECT_NEAR(p.energy.x, 0.5f, 1e-4f);
    EXPECT_NEAR(p.energy.y, 0.45f, 1e-4f);
    EXPECT_NEAR(p.energy.z, 0.45f, 1e-4f);

    // The limit is only a guard against an endless run; the loop stops once the queue is empty,
    // after about 90 more frames.
    runPointSteps(queue, p, frame, 1000);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(p.energy, target); // bit-exact, not just close
}

TEST(PointLightSteps, UnevenStepsLandExactly)
{
    TransitionQueue queue;
    LightParameters p = withEnergy({0.3f, 0.7f, 0.1f});
    const glm::vec3 target{0.9f, 0.2f, 0.6f};
    queue.append(p, withEnergy(target), 1.0f, 0.0f);
    // The first four add up to 0.7501 s, so the last one overshoots the 0.2499 s left. The surplus
    // must not push the energy past the target.
    const float steps[] = {0.013f, 0.4f, 0.0071f, 0.33f, 0.9f};
    for (float time : steps)
        if (auto step = queue.advance(time))
            applyPointLightStep(p, *step);
    EXPECT_TRUE(queue.empty());
    // Equality holds because the completing step assigns the target; adding one more share would
    // leave the rounding of the earlier steps in the result.
    EXPECT_EQ(p.energy, target);
}

TEST(PointLightSteps, OnlyEnergyChanges)
{
    TransitionQueue queue;
    LightParameters p;
    p.position = {1.0f, 2.0f, 3.0f};
    LightParameters target = withEnergy({1.0f, 1.0f, 1.0f});
    target.position = {9.0f, 9.0f, 9.0f};
    target.phi = 5;
    target.cutOff = 30.0f;
    queue.append(p, target, 0.0f, 0.0f);
    // The optional can be dereferenced unchecked, since a transition without delay or duration
    // steps at the first update.
    applyPointLightStep(p, *queue.advance(frame));
    EXPECT_EQ(p.position, glm::vec3(1.0f, 2.0f, 3.0f));
    // This is the default phi, untouched by the 5 in the target: a point light's step takes
    // nothing but the energy.
    EXPECT_EQ(p.phi, 100000);
    EXPECT_EQ(p.cutOff, 0.0f);
}

TEST(HasEnergy, AnyNonZeroComponentIncludingNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(hasEnergy({0.0f, 0.0f, 0.0f}));
    // Negative zero compares equal to zero, so it counts as dark.
    EXPECT_FALSE(hasEnergy({-0.0f, 0.0f, 0.0f}));
    // There is no threshold; however small, a non-zero component counts.
    EXPECT_TRUE(hasEnergy({0.0f, 0.0f, 1e-30f}));
    EXPECT_TRUE(hasEnergy({0.0f, -1.0f, 0.0f}));
    // NaN differs from every number, zero included, so it counts as energy.
    EXPECT_TRUE(hasEnergy({nan, 0.0f, 0.0f}));
}

// Runs spot-light steps; returns true if any step moved the light.
bool runSpotSteps(TransitionQueue& queue, LightParameters& p, float time, int count)
{
    bool moved = false;
    // The step stands left of the || so that it is applied every time; the other way round, the
    // first movement would stop all later steps from being applied. Updates beyond the end of the
    // queue give no step, so the count may be generous.
    for (int i = 0; i < count; ++i)
        if (auto step = queue.advance(time))
            moved = applySpotLightStep(p, *step) || moved;
    return moved;
}

TEST(SpotLightSteps, FadeOutHalvesConeAndPhiHalfway)
{
    LightParameters p;
    p.energy = {1.0f, 1.0f, 1.0f};
    p.cutOff = 8.0f;
    p.outerCutOff = 20.0f;
    p.phi = 20000;
    TransitionQueue queue;
    // Each change is appended in order, so a script with several changes would chain, each
    // starting from the target before it.
    for (const QueuedChange& change : fadeOutChanges(p.energy, 0.5f))
        queue.append(p, change.target, change.duration, change.delay);

    runSpotSteps(queue, p, frame, 15); // 0.25 s
    EXPECT_NEAR(p.cutOff, 4.0f, 1e-3f);
    // Each step cuts phi to an integer, which can cost up to one per update, so 15 updates need
    // some room.
    EXPECT_NEAR(p.phi, 10000, 20);
    EXPECT_NEAR(p.energy.x, 0.5f, 1e-4f);

    runSpotSteps(queue, p, frame, 100);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(p.energy, glm::vec3(0.0f));
    EXPECT_EQ(p.cutOff, 0.0f);
    EXPECT_EQ(p.phi, 0);
    EXPECT_FALSE(hasEnergy(p.energy));
    EXPECT_EQ(p.outerCutOff, 20.0f);
}

TEST(SpotLightSteps, RisingPhiIsTruncatedThenLandsExactly)
{
    LightParameters p;
    // Set to zero because the default record would start at 100000.
    p.phi = 0;
    LightParameters target;
    target.phi = 10;
    TransitionQueue queue;
    queue.append(p, target, 3.0f, 0.0f);
    // Each step adds a third of the whole change to the stored integer, so the lost fractions pile
    // up. The last step would give 6 + 3.33 = 9 after cutting, which is why it sets the target
    // instead.
    const int expected[] = {3, 6, 10}; // 3.33 -> 3, 6.33 -> 6, then the target
    for (int value : expected) {
        applySpotLightStep(p, *queue.advance(1.0f));
        EXPECT_EQ(p.phi, value);
    }
}

TEST(SpotLightSteps, FallingPhiTruncatesTowardZero)
{
    LightParameters p;
    p.phi = 10;
    LightParameters target;
    target.phi = 0;
    TransitionQueue queue;
    queue.append(p, target, 3.0f, 0.0f);
    applySpotLightStep(p, *queue.advance(1.0f));
    // Cutting toward zero makes a falling phi run slightly ahead of the straight line, where a
    // rising one lags behind it.
    EXPECT_EQ(p.phi, 6); // 10 - 3.33 = 6.67 -> 6
}

TEST(SpotLightSteps, MovingTransitionMovesPoseLinearly)
{
    LightParameters p;
    p.position = {0.0f, 10.0f, 0.0f};
    p.direction = {0.0f, -1.0f, 0.0f};
    LightParameters target = p;
    target.position = {10.0f, 10.0f, -4.0f};
    target.direction = {1.0f, 0.0f, 0.0f};
    target.moves = true;
    TransitionQueue queue;
    queue.append(p, target, 5.0f, 0.0f);

    EXPECT_TRUE(runSpotSteps(queue, p, 0.125f, 20)); // 2.5 s
    EXPECT_NEAR(p.position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.position.z, -2.0f, 1e-4f);
    // The direction is blended component by component and not brought back to unit length: halfway
    // it is (0.5, -0.5, 0), about 0.71 long.
    EXPECT_NEAR(p.direction.x, 0.5f, 1e-4f);
    EXPECT_NEAR(p.direction.y, -0.5f, 1e-4f);

    // Only 20 more updates are needed; the rest find the queue empty.
    runSpotSteps(queue, p, 0.125f, 100);
    EXPECT_EQ(p.position, target.position);
    EXPECT_EQ(p.direction, target.direction);
}

TEST(SpotLightSteps, NonMovingTransitionLeavesPose)
{
    LightParameters p;
    p.position = {1.0f, 2.0f, 3.0f};
    p.direction = {0.0f, -1.0f, 0.0f};
    LightParameters target = withEnergy({0.5f, 0.5f, 0.5f});
    target.position = {9.0f, 9.0f, 9.0f};
    TransitionQueue queue;
    queue.append(p, target, 0.5f, 0.0f);
    // The queue used directly keeps the target's (9, 9, 9), so it is the step that must respect
    // the missing move flag and report no movement.
    EXPECT_FALSE(runSpotSteps(queue, p, frame, 100));
    EXPECT_EQ(p.position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(p.energy, glm::vec3(0.5f));
}

TEST(SpotLightSteps, OuterConeAttenuationBiasAndVolumeNeverAnimate)
{
    LightParameters p;
    p.outerCutOff = 20.0f;
    p.linear = 0.5f;
    p.bias = 0.01f;
    p.tau = 0.02f;
    p.hasVolume = true;
    LightParameters target;
    target.outerCutOff = 45.0f;
    target.linear = 0.9f;
    target.bias = 0.3f;
    target.tau = 0.5f;
    TransitionQueue queue;
    queue.append(p, target, 0.5f, 0.0f);
    // The 100 frames last about 1.67 s against a transition of 0.5 s, so the completing step,
    // which sets its targets exactly, is covered too.
    runSpotSteps(queue, p, frame, 100);
    EXPECT_EQ(p.outerCutOff, 20.0f);
    EXPECT_EQ(p.linear, 0.5f);
    EXPECT_EQ(p.bias, 0.01f);
    EXPECT_EQ(p.tau, 0.02f);
    EXPECT_TRUE(p.hasVolume);
}

TEST(LightDefaults, PointDefaultsOnlyForExactZeros)
{
    LightParameters zeros;
    applyPointLightDefaults(zeros, BiasDefault::Apply);
    EXPECT_EQ(zeros.constant, 1.0f);
    EXPECT_EQ(zeros.linear, 0.01f);
    EXPECT_EQ(zeros.quadratic, 0.0031f);
    EXPECT_EQ(zeros.bias, 0.2f);
    EXPECT_EQ(zeros.cutOff, 0.0f); // cones are not a point light's business

    // Only an exact zero means not given, so tiny and negative values must come through unchanged.
    LightParameters tiny;
    tiny.constant = 1e-30f;
    tiny.linear = -0.5f;
    tiny.quadratic = 2.0f;
    tiny.bias = 1e-20f;
    applyPointLightDefaults(tiny, BiasDefault::Apply);
    EXPECT_EQ(tiny.constant, 1e-30f);
    EXPECT_EQ(tiny.linear, -0.5f);
    EXPECT_EQ(tiny.quadratic, 2.0f);
    EXPECT_EQ(tiny.bias, 1e-20f);
}

TEST(LightDefaults, ReplacedParametersKeepAZeroBias)
{
    LightParameters point;
    // Keep leaves out the bias alone; the other zeros are still filled in. That lets a caller
    // replacing parameters ask for no bias at all.
    applyPointLightDefaults(point, BiasDefault::Keep);
    EXPECT_EQ(point.bias, 0.0f);
    EXPECT_EQ(point.constant, 1.0f);

    LightParameters spot;
    applySpotLightDefaults(spot, BiasDefault::Keep);
    EXPECT_EQ(spot.bias, 0.0f);
    EXPECT_EQ(spot.cutOff, 8.0f);
}

TEST(LightDefaults, SpotDefaults)
{
    LightParameters p;
    // The defaults work field by field: a given inner cone stays while the outer one is filled in.
    p.cutOff = 12.0f;
    applySpotLightDefaults(p, BiasDefault::Apply);
    EXPECT_EQ(p.constant, 1.0f);
    EXPECT_EQ(p.linear, 0.0005f);
    EXPECT_EQ(p.quadratic, 0.00005f);
    EXPECT_EQ(p.cutOff, 12.0f);
    EXPECT_EQ(p.outerCutOff, 20.0f);
    EXPECT_EQ(p.bias, 0.000013f);
}

TEST(LightEffects, FadeInDropsThenRisesToTheEnergyAtTheCall)
{
    // The first change drops to black at once. As a queued transition starts from the previous
    // target, the second then rises from black to the energy passed in.
    const auto changes = fadeInChanges({1.0f, 0.9f, 0.9f}, 3.0f);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].target.energy, glm::vec3(0.0f));
    EXPECT_EQ(changes[0].duration, 0.0f);
    EXPECT_EQ(changes[1].target.energy, glm::vec3(1.0f, 0.9f, 0.9f));
    EXPECT_EQ(changes[1].duration, 3.0f);
    for (const auto& change : changes) {
        EXPECT_EQ(change.delay, 0.0f);
        EXPECT_EQ(change.target.phi, 100000); // default record
        EXPECT_FALSE(change.target.moves);
    }
}

TEST(LightEffects, FadeOutGoesToZero)
{
    const auto changes = fadeOutChanges({1.0f, 1.0f, 1.0f}, 1.5f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].target.energy, glm::vec3(0.0f));
    // The cone and phi close along with the energy. On a point light these two have no effect,
    // because its steps change only the energy.
    EXPECT_EQ(changes[0].target.cutOff, 0.0f);
    EXPECT_EQ(changes[0].target.phi, 0);
    EXPECT_EQ(changes[0].duration, 1.5f);
    EXPECT_EQ(changes[0].delay, 0.0f);
}

TEST(LightEffects, FlickerSequence)
{
    const glm::vec3 energy{1.0f, 0.5f, 0.25f};
    const auto changes = flickerChanges(energy, 8.0f, 20000);
    ASSERT_EQ(changes.size(), 5u);

    // With phi 20000 every division comes out whole, so this table cannot show how fractions are
    // cut; the next test does that.
    const int phis[] = {4000, 2000, 8000, 2000, 20000};
    const float cutOffs[] = {2.0f, 3.0f, 4.0f, 5.0f, 8.0f};
    const float energyScales[] = {0.8f, 0.5f, 1.0f, 0.7f, 1.0f};
    const float durations[] = {0.05f, 0.05f, 0.05f, 0.5f, 0.05f};
    // The delay before the last change holds the weak fourth state for 0.15 s. Delays and
    // durations together make 0.85 s.
    const float delays[] = {0.0f, 0.0f, 0.0f, 0.0f, 0.15f};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].target.phi, phis[i]);
        EXPECT_FLOAT_EQ(changes[i].target.cutOff, cutOffs[i]);
        // Exact equality works because the expected value is the same single multiplication in
        // float.
        EXPECT_EQ(changes[i].target.energy, energy * energyScales[i]);
        EXPECT_FLOAT_EQ(changes[i].duration, durations[i]);
        EXPECT_FLOAT_EQ(changes[i].delay, delays[i]);
        EXPECT_FALSE(changes[i].target.moves);
    }
}

TEST(LightEffects, FlickerPhiRoundingOfEachRule)
{
    // 12345: integer fifth 2469, integer tenth 1234, /2.5 in double 4938,
    // /10 in float 1234 (1234.5 truncated).
    const auto changes = flickerChanges({1.0f, 1.0f, 1.0f}, 8.0f, 12345);
    // 12345 divides by 5 without remainder, so the tenths are where the cut shows.
    EXPECT_EQ(changes[0].target.phi, 2469);
    EXPECT_EQ(changes[1].target.phi, 1234);
    EXPECT_EQ(changes[2].target.phi, 4938);
    EXPECT_EQ(changes[3].target.phi, 1234);
    // The last change returns the phi that was passed in, not one rebuilt from a cut value, so
    // repeated flickers do not dim the volume.
    EXPECT_EQ(changes[4].target.phi, 12345);
}

} // namespace
