// The tone arithmetic of pencil hatching, without GL: the lightness of the
// colour the eye sees sets the tone (the material as dark as it is); a tone lies
// between two adjacent layers (bare paper below the lightest, closing up
// beyond the darkest); two pattern scales together leave the tone's paper.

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
    float darkerShare;
    float closing;
};

class HatchingToneBlendCases : public ::testing::TestWithParam<ToneCase> {};

TEST_P(HatchingToneBlendCases, PicksAdjacentLayersWithTheDarkerOnesShare)
{
    const ToneCase c = GetParam();
    const ToneBlend blend = hatchingToneBlend(c.lightness, c.toneCount);
    EXPECT_EQ(blend.lighterLayer, c.lighterLayer);
    EXPECT_EQ(blend.darkerLayer, c.darkerLayer);
    EXPECT_NEAR(blend.darkerShare, c.darkerShare, 1e-5f);
    EXPECT_NEAR(blend.closing, c.closing, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HatchingToneBlendCases,
    ::testing::Values(
        // Full light: bare paper, none of the lightest tone's strokes.
        ToneCase{1.0f, 7, -1, 0, 0.0f, 0.0f},
        // No light: the darkest layer, closed up all the way.
        ToneCase{0.0f, 7, 6, 6, 0.0f, 1.0f},
        // Seven tones span eight steps (paper, the tones, closing up):
        // lightness 0.5 lands on position 3, the fourth layer.
        ToneCase{0.5f, 7, 3, 4, 0.0f, 0.0f},
        // Halfway between paper and the lightest tone.
        ToneCase{0.9375f, 7, -1, 0, 0.5f, 0.0f},
        // Halfway between the two darkest tones.
        ToneCase{0.1875f, 7, 5, 6, 0.5f, 0.0f},
        // Halfway through closing up.
        ToneCase{0.0625f, 7, 6, 6, 0.0f, 0.5f},
        // Outside 0..1 clamps to the scale's ends.
        ToneCase{1.7f, 4, -1, 0, 0.0f, 0.0f},
        ToneCase{-0.2f, 4, 3, 3, 0.0f, 1.0f},
        // One tone: paper, the tone, closing up.
        ToneCase{0.5f, 1, 0, 0, 0.0f, 0.0f},
        ToneCase{0.75f, 1, -1, 0, 0.5f, 0.0f},
        // A tone count of zero (no map) indexes nothing.
        ToneCase{0.4f, 0, -1, 0, 0.0f, 0.0f}));

TEST(HatchingToneBlend, LayersStayAdjacentAndTheToneDarkensSteadilyWithTheLight)
{
    for (int toneCount = 1; toneCount <= 12; ++toneCount) {
        // The tone as a position: lighter layer plus the darker one's share
        // plus the closing; it must grow steadily as the light goes down.
        float previous = -1.0f;  // bare paper, where full light starts
        for (int step = 1000; step >= 0; --step) {
            const float lightness = static_cast<float>(step) / 1000.0f;
            const ToneBlend blend = hatchingToneBlend(lightness, toneCount);
            ASSERT_GE(blend.lighterLayer, -1);
            ASSERT_LT(blend.darkerLayer, toneCount);
            ASSERT_TRUE(blend.darkerLayer == blend.lighterLayer || blend.darkerLayer == blend.lighterLayer + 1);
            ASSERT_GE(blend.darkerShare, 0.0f);
            ASSERT_LT(blend.darkerShare, 1.0f);
            ASSERT_TRUE(blend.closing == 0.0f || blend.lighterLayer == toneCount - 1) << "closes up before the darkest tone";
            const float position = static_cast<float>(blend.lighterLayer) + blend.darkerShare + blend.closing;
            ASSERT_GE(position, previous - 1e-5f) << lightness << " " << toneCount;
            ASSERT_LE(position, previous + 1.5f / 1000.0f * static_cast<float>(toneCount + 1)) << "a jump in tone";
            previous = position;
        }
        EXPECT_NEAR(previous, static_cast<float>(toneCount), 1e-5f);
    }
}

TEST(HatchingToneBlend, NotANumberCountsAsDark)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ToneBlend blend = hatchingToneBlend(nan, 6);
    EXPECT_EQ(blend.lighterLayer, 5);
    EXPECT_FLOAT_EQ(blend.closing, 1.0f);
    EXPECT_EQ(drawingLightness(nan), 0.0f);
}

TEST(DrawingLightness, WhatTheEyeSeesSetsTheTone)
{
    // Bare paper from the white point up, closed up from the black point
    // down, and in between lighter for every lighter colour seen.
    EXPECT_FLOAT_EQ(drawingLightness(drawnWhite), 1.0f);
    EXPECT_FLOAT_EQ(drawingLightness(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(drawingLightness(drawnBlack), 0.0f);
    EXPECT_FLOAT_EQ(drawingLightness(0.0f), 0.0f);
    float previous = 0.0f;
    for (float seen = drawnBlack + 0.01f; seen < drawnWhite; seen += 0.01f) {
        const float lightness = drawingLightness(seen);
        EXPECT_GT(lightness, previous) << seen;
        previous = lightness;
    }
}

TEST(DrawnAlbedo, TheMaterialKeepsItsDarknessAsTheSettingSays)
{
    const glm::vec3 timber(0.03f, 0.02f, 0.015f);
    const glm::vec3 plaster(0.75f);
    // At the show's setting the drawing sees the material as the lit image.
    EXPECT_EQ(drawnAlbedo(timber, materialDarkening), timber);
    EXPECT_EQ(drawnAlbedo(plaster, materialDarkening), plaster);
    // At 0 every material is the same light grey: only the light is drawn.
    EXPECT_EQ(drawnAlbedo(timber, 0.0f), glm::vec3(referenceAlbedo));
    EXPECT_EQ(drawnAlbedo(plaster, 0.0f), glm::vec3(referenceAlbedo));
    // Halfway, halfway.
    EXPECT_NEAR(drawnAlbedo(timber, 0.5f).r, 0.5f * (timber.r + referenceAlbedo), 1e-6f);
}

TEST(ScaleLightness, TwoScalesTogetherLeaveTheTonesPaper)
{
    for (float lightness : {0.05f, 0.3f, 0.5f, 0.8f, 1.0f})
        for (float fineShare : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            const ScaleLightness scales = scaleLightness(lightness, fineShare);
            EXPECT_NEAR(scales.coarse * scales.fine, lightness, 1e-5f) << lightness << " " << fineShare;
            EXPECT_GE(scales.coarse, lightness - 1e-6f);
            EXPECT_GE(scales.fine, lightness - 1e-6f);
        }
    // At either end of the hand-over one scale draws alone.
    EXPECT_FLOAT_EQ(scaleLightness(0.4f, 0.0f).fine, 1.0f);
    EXPECT_FLOAT_EQ(scaleLightness(0.4f, 1.0f).coarse, 1.0f);
    // No light: both stay finite and dark.
    const ScaleLightness dark = scaleLightness(0.0f, 0.5f);
    EXPECT_TRUE(std::isfinite(dark.coarse) && std::isfinite(dark.fine));
    EXPECT_LT(dark.coarse, 0.05f);
}

TEST(DisplayLuminance, UsesTheDisplayPrimariesWeights)
{
    EXPECT_NEAR(displayLuminance(glm::vec3(1.0f)), 1.0f, 1e-6f);
    EXPECT_NEAR(displayLuminance(glm::vec3(0.0f, 1.0f, 0.0f)), 0.7152f, 1e-6f);
    EXPECT_GT(displayLuminance(glm::vec3(0.0f, 1.0f, 0.0f)), displayLuminance(glm::vec3(1.0f, 0.0f, 0.0f)));
}

} // namespace
