// The look report's comparisons of a drawn frame with the lit frame of the
// same shot, on small made-up frames: the tiles' tone order and the ink in
// the lit frame's brightest and darkest tiles, and whether a step in the lit
// image shows as a step in the drawing's stroke density.

#include <functional>

#include <gtest/gtest.h>

#include "capture/LookMetrics.h"

namespace {

constexpr int width = 200;   // ten tiles across
constexpr int height = 100;  // five down

// A grey frame whose value at each pixel comes from `grey` (0..1).
FrameImage frameOf(const std::function<float(int, int)>& grey)
{
    FrameImage frame;
    frame.width = width;
    frame.height = height;
    frame.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto value = static_cast<std::uint8_t>(grey(x, y) * 255.0f + 0.5f);
            for (int c = 0; c < 3; ++c)
                frame.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] = value;
        }
    return frame;
}

// Lit: light to the left, dark to the right, in steps of one tile.
float litRamp(int x, int /*y*/)
{
    return 0.9f - 0.08f * static_cast<float>(x / toneTileSize);
}

// Drawn: stroke columns on paper, as many in ten as the tile's number, so
// the darker the lit tile the more strokes.
float strokesFollowingRamp(int x, int /*y*/)
{
    const int tile = x / toneTileSize;
    return (x % 10) < tile ? 0.1f : 0.95f;
}

TEST(TileToneFigures, ADrawingThatFollowsTheLightKeepsItsOrderAndItsEnds)
{
    const TileToneFigures follows = tileToneFigures(frameOf(litRamp), frameOf(strokesFollowingRamp));
    EXPECT_NEAR(follows.rankCorrelation, 1.0, 1e-9);
    EXPECT_NEAR(follows.inkInBrightest, 0.05, 1e-9);  // tiles 0 and 1: none, then one column in ten
    EXPECT_NEAR(follows.inkInDarkest, 0.85, 1e-9);    // tiles 8 and 9: 8 and 9 columns in ten

    // Drawn the wrong way round: the ink sits where the light is.
    const TileToneFigures inverted =
        tileToneFigures(frameOf(litRamp), frameOf([](int x, int y) { return strokesFollowingRamp(width - 1 - x, y); }));
    EXPECT_NEAR(inverted.rankCorrelation, -1.0, 1e-9);
    EXPECT_GT(inverted.inkInBrightest, inverted.inkInDarkest);
}

TEST(EdgeFigures, AStepInTheLightShowsOnlyIfTheStrokesChangeThere)
{
    // An object's light edge against a dark wall, down the middle.
    const FrameImage lit = frameOf([](int x, int) { return x < width / 2 ? 0.8f : 0.2f; });
    // Paper over the light half, dense strokes over the dark one.
    const FrameImage changes = frameOf([](int x, int) { return x >= width / 2 && x % 3 != 0 ? 0.1f : 0.95f; });
    // The same even strokes on both sides: the object dissolves.
    const FrameImage even = frameOf([](int x, int) { return x % 3 == 0 ? 0.1f : 0.95f; });

    const EdgeFigures shown = edgeFigures(lit, changes);
    EXPECT_EQ(shown.matchedShare, 1.0);
    const EdgeFigures lost = edgeFigures(lit, even);
    EXPECT_EQ(lost.matchedShare, 0.0);
    // Even strokes over a flat light: no step where there is none.
    EXPECT_EQ(lost.flatMatchedShare, 0.0);
}

TEST(LitDrawnFigures, FramesOfTwoSizesGiveNothing)
{
    FrameImage small = frameOf(litRamp);
    small.width = width / 2;
    small.rgb.resize(static_cast<std::size_t>(small.width) * height * 3);
    EXPECT_EQ(tileToneFigures(small, frameOf(litRamp)).rankCorrelation, 0.0);
    EXPECT_EQ(edgeFigures(small, frameOf(litRamp)).matchedShare, 0.0);
}

} // namespace
