// Tone weights of pencil hatching, without GL: adjacent layers, shares that
// sum to one, lightest tone for bright light, darkest for none.

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "render/HatchingTones.h"

namespace {

struct ToneCase {
    float lightness;
    int toneCount;
    int lighterLayer;
    int darkerLayer;
    float darkerWeight;
};

class HatchingToneBlendCases : public ::testing::TestWithParam<ToneCase> {};

TEST_P(HatchingToneBlendCases, PicksAdjacentLayersWithTheirShares)
{
    const ToneCase c = GetParam();
    const ToneBlend blend = hatchingToneBlend(c.lightness, c.toneCount);
    EXPECT_EQ(blend.lighterLayer, c.lighterLayer);
    EXPECT_EQ(blend.darkerLayer, c.darkerLayer);
    EXPECT_NEAR(blend.darkerWeight, c.darkerWeight, 1e-5f);
    EXPECT_NEAR(blend.lighterWeight, 1.0f - c.darkerWeight, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HatchingToneBlendCases,
    ::testing::Values(
        // Full light: the lightest layer alone.
        ToneCase{1.0f, 6, 0, 1, 0.0f},
        // No light: the darkest layer alone.
        ToneCase{0.0f, 6, 5, 5, 0.0f},
        // Halfway on six tones: position 2.5, between layers 2 and 3.
        ToneCase{0.5f, 6, 2, 3, 0.5f},
        // A quarter of the way down a five-tone scale lands exactly on layer 1.
        ToneCase{0.75f, 5, 1, 2, 0.0f},
        // Halfway on eleven tones lands exactly on the middle layer.
        ToneCase{0.5f, 11, 5, 6, 0.0f},
        // Outside 0..1 clamps to the scale's ends.
        ToneCase{1.7f, 4, 0, 1, 0.0f},
        ToneCase{-0.2f, 4, 3, 3, 0.0f},
        // One tone: nothing to blend with.
        ToneCase{0.4f, 1, 0, 0, 0.0f},
        // A tone count of zero (no map) does not index anything.
        ToneCase{0.4f, 0, 0, 0, 0.0f}));

TEST(HatchingToneBlend, WeightsSumToOneAndLayersStayAdjacentAcrossTheScale)
{
    for (int toneCount = 1; toneCount <= 12; ++toneCount) {
        for (int step = 0; step <= 1000; ++step) {
            const float lightness = static_cast<float>(step) / 1000.0f;
            const ToneBlend blend = hatchingToneBlend(lightness, toneCount);
            ASSERT_NEAR(blend.lighterWeight + blend.darkerWeight, 1.0f, 1e-6f) << lightness << " " << toneCount;
            ASSERT_GE(blend.lighterWeight, 0.0f);
            ASSERT_GE(blend.darkerWeight, 0.0f);
            ASSERT_GE(blend.lighterLayer, 0);
            ASSERT_LT(blend.darkerLayer, std::max(toneCount, 1));
            ASSERT_TRUE(blend.darkerLayer == blend.lighterLayer || blend.darkerLayer == blend.lighterLayer + 1);
        }
    }
}

TEST(HatchingToneBlend, DarkerLightGivesAnEqualOrDarkerTone)
{
    // The weighted layer index never decreases as the light goes down.
    const int toneCount = 8;
    float previous = -1.0f;
    for (int step = 1000; step >= 0; --step) {
        const ToneBlend blend = hatchingToneBlend(static_cast<float>(step) / 1000.0f, toneCount);
        const float meanLayer = blend.lighterWeight * static_cast<float>(blend.lighterLayer) +
                                blend.darkerWeight * static_cast<float>(blend.darkerLayer);
        ASSERT_GE(meanLayer, previous - 1e-5f);
        previous = meanLayer;
    }
    EXPECT_NEAR(previous, static_cast<float>(toneCount - 1), 1e-5f);
}

TEST(HatchingToneBlend, NotANumberCountsAsDark)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ToneBlend blend = hatchingToneBlend(nan, 6);
    EXPECT_EQ(blend.lighterLayer, 5);
    EXPECT_FLOAT_EQ(blend.lighterWeight, 1.0f);
    EXPECT_EQ(hatchingLightness(nan), 0.0f);
}

TEST(HatchingLightness, BrightSurfacesReachBarePaperAndDarkOnesTheDarkestTone)
{
    EXPECT_FLOAT_EQ(hatchingLightness(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(hatchingLightness(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(hatchingLightness(5.0f), 1.0f);
    const float mid = hatchingLightness(0.4f);
    EXPECT_GT(mid, 0.4f);
    EXPECT_LT(mid, 1.0f);
}

TEST(DisplayLuminance, UsesTheDisplayPrimariesWeights)
{
    EXPECT_NEAR(displayLuminance(glm::vec3(1.0f)), 1.0f, 1e-6f);
    EXPECT_NEAR(displayLuminance(glm::vec3(0.0f, 1.0f, 0.0f)), 0.7152f, 1e-6f);
    EXPECT_GT(displayLuminance(glm::vec3(0.0f, 1.0f, 0.0f)), displayLuminance(glm::vec3(1.0f, 0.0f, 0.0f)));
}

} // namespace
