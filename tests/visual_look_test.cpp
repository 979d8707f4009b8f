// The look on real frames of the show, composed by the demo's own frame code
// in a hidden window and judged by the look report's figures: the opening
// is dark, dust shows as steady specks, drawn frames are strokes on paper
// whose tone and edges follow the lit image, contours are ink that shows, and a still camera gives steady frames.
// Each check fails when its fault comes back. Needs the baked scene data.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "camera/Camera.h"
#include "capture/CaptureSession.h"
#include "support/ShowPlayerTest.h"
#include "capture/LookMetrics.h"
#include "lights/SLParticleSystem.h"
#include "render/Scene.h"
#include "render/SceneAssembly.h"

namespace {

// The headless video's size, where dust used to vanish.
constexpr int frameWidth = 640;
constexpr int frameHeight = 360;
constexpr int drawnFrames = 2;

// Moments of the show (seconds), in playing order.
constexpr double openingTime = 1.0;     // before the first beam: the dark hall and its lanterns
constexpr double beamTime = 8.0;        // the skylight's beam with its dust
constexpr double contourTime = 53.0;    // contours at full strength over the lit room
constexpr double drawnTime = 79.5;      // fully drawn, no contours
constexpr double stillTime = 100.0;     // drawn with contours

// The opening: almost all of the frame near black (the lanterns and the
// edges they light are small).
constexpr float openingDark = 0.06f;
constexpr double openingMostlyDark = 0.97;
// Dust: a mote is a speck of at least this many pixels (about 1.5 across),
// and the motes' light changes little from one frame to the next.
constexpr float dustChange = 0.03f;
constexpr int minimumMotes = 20;
constexpr double minimumMedianMotePixels = 2.0;
constexpr double maximumDustFlicker = 0.25;  // relative change of the motes' total light
// Strokes on paper (a drawn frame used to be half grey, with little paper).
constexpr double minimumPaper = 0.5;
constexpr double maximumMidGrey = 0.2;
constexpr double maximumWash = 0.08;
constexpr double minimumInk = 0.05;
// Contours: ink that shows over the lit room, about 2 pixels wide here.
constexpr double minimumContourInk = 0.02;
constexpr double expectedLineWidthShare = 2.0 / frameHeight;
constexpr double lineWidthTolerance = 1.0 / frameHeight;
// The drawing against the lit image at 100 s, both without contours, over
// 20-pixel tiles: it keeps the lit frame's order of light and dark, draws
// its darkest tiles (timber, the floor in shadow) dark and leaves its
// brightest nearly bare, and shows most of its strongest edges. Drawn from
// the light alone, timber was paper: correlation 0.85, the darkest fifth
// 0.60 ink, edges 0.69.
constexpr double minimumTileRankCorrelation = 0.92;
constexpr double minimumInkInDarkest = 0.75;
constexpr double maximumInkInBrightest = 0.25;
constexpr double minimumEdgesShown = 0.8;
// A still shot: only dust and flickering light may change.
constexpr double maximumStillChange = 0.01;
constexpr double maximumStillChangedShare = 0.02;

using VisualLook = ShowPlayerTest<frameWidth, frameHeight, drawnFrames>;

// Sizes in pixels of the connected specks of a mask (4-neighbours).
std::vector<int> speckSizes(std::vector<bool> mask, int width, int height)
{
    std::vector<int> sizes;
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        if (!mask[static_cast<std::size_t>(start)])
            continue;
        int size = 0;
        stack.push_back(start);
        mask[static_cast<std::size_t>(start)] = false;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++size;
            const int x = p % width, y = p / width;
            for (const auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                const int n = ny * width + nx;
                if (nx >= 0 && nx < width && ny >= 0 && ny < height && mask[static_cast<std::size_t>(n)]) {
                    mask[static_cast<std::size_t>(n)] = false;
                    stack.push_back(n);
                }
            }
        }
        sizes.push_back(size);
    }
    return sizes;
}

// Where and how much the dust brightens a frame, against the same moment
// composed without it.
struct DustLight {
    std::vector<bool> motes;
    double total = 0.0;
};

DustLight dustLight(const FrameImage& with, const FrameImage& without)
{
    const std::vector<float> a = luminanceOf(with);
    const std::vector<float> b = luminanceOf(without);
    DustLight dust;
    dust.motes.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        dust.motes[i] = a[i] - b[i] > dustChange;
        dust.total += std::max(0.0f, a[i] - b[i]);
    }
    return dust;
}

TEST_F(VisualLook, TheOpeningIsTheDarkHallWithItsLanterns)
{
    const std::vector<float> luminance = luminanceOf(frameAt(openingTime));
    const auto dark = std::count_if(luminance.begin(), luminance.end(), [](float v) { return v < openingDark; });
    EXPECT_GE(static_cast<double>(dark) / luminance.size(), openingMostlyDark)
        << "the opening is veiled: mean luminance " << meanLuminance(session().readFrame());
    EXPECT_GT(*std::max_element(luminance.begin(), luminance.end()), 0.2f) << "the lanterns do not show";
}

TEST_F(VisualLook, DustShowsAsSteadySpecksAtTheVideosSize)
{
    SpotLight& skylight = scene().lightManager->spotLights.at(0);
    std::vector<DustLight> frames;
    for (int i = 0; i < 2; ++i) {
        const FrameImage with = i == 0 ? frameAt(beamTime) : nextFrame();
        ASSERT_TRUE(skylight.isActive && skylight.particlesEnabled);
        skylight.particlesEnabled = false;
        const FrameImage without = recomposed();
        skylight.particlesEnabled = true;
        frames.push_back(dustLight(with, without));
    }

    std::vector<int> sizes = speckSizes(frames[0].motes, frameWidth, frameHeight);
    ASSERT_GE(static_cast<int>(sizes.size()), minimumMotes) << "too few motes";
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
    EXPECT_GE(sizes[sizes.size() / 2], minimumMedianMotePixels) << "motes are smaller than a pixel and vanish";
    EXPECT_LT(std::fabs(frames[1].total - frames[0].total) / frames[0].total, maximumDustFlicker)
        << "the dust twinkles: its light went from " << frames[0].total << " to " << frames[1].total;
}

TEST_F(VisualLook, ContoursAreInkThatShowsOverTheLitRoom)
{
    const FrameImage scripted = frameAt(contourTime);
    ASSERT_GT(scene().contourBlend, 0.95f);
    ASSERT_EQ(scene().hatchingBlend, 0.0f);
    scene().blendOverrides.contours = 0.0f;
    const FrameImage without = recomposed();
    scene().blendOverrides.contours.reset();

    const ContourFigures contours = contourFigures(scripted, without);
    EXPECT_GE(contours.inkShare, minimumContourInk) << "contours barely show";
    EXPECT_NEAR(contours.widthShareOfHeight, expectedLineWidthShare, lineWidthTolerance);
    // Without contours no line of theirs is left.
    EXPECT_EQ(contourFigures(without, without).inkShare, 0.0);
}

TEST_F(VisualLook, DrawnFramesAreStrokesOnPaper)
{
    const FrameImage drawn = frameAt(drawnTime);
    ASSERT_EQ(scene().hatchingBlend, 1.0f);
    const ToneShares shares = toneShares(drawn);
    EXPECT_GE(shares.paper, minimumPaper) << "too little paper";
    EXPECT_LE(shares.midGrey, maximumMidGrey) << "a grey mesh instead of strokes";
    EXPECT_LE(shares.wash, maximumWash) << "grey wash away from the strokes";
    EXPECT_GE(shares.ink, minimumInk) << "no strokes";

    // The drawing's local tone follows the light of the lit image.
    scene().blendOverrides.hatching = 0.0f;
    const FrameImage lit = recomposed();
    scene().blendOverrides.hatching.reset();
    EXPECT_GT(toneCorrelation(lit, drawn, 6), 0.5);
}

TEST_F(VisualLook, TheDrawingKeepsTheLitFramesLightAndDarkAndItsEdges)
{
    frameAt(stillTime);
    scene().blendOverrides.contours = 0.0f;
    scene().blendOverrides.hatching = 0.0f;
    const FrameImage lit = recomposed();
    scene().blendOverrides.hatching = 1.0f;
    const FrameImage drawn = recomposed();
    scene().blendOverrides.hatching.reset();
    scene().blendOverrides.contours.reset();

    const TileToneFigures tiles = tileToneFigures(lit, drawn);
    EXPECT_GE(tiles.rankCorrelation, minimumTileRankCorrelation) << "the drawing's tone does not follow the lit frame";
    EXPECT_GE(tiles.inkInDarkest, minimumInkInDarkest) << "dark timber and shadow drawn light";
    EXPECT_LE(tiles.inkInBrightest, maximumInkInBrightest) << "the lightest walls hatched";
    EXPECT_GE(edgeFigures(lit, drawn).matchedShare, minimumEdgesShown) << "objects dissolve into the strokes";
}

TEST_F(VisualLook, AStillCameraGivesSteadyFrames)
{
    std::vector<FrameImage> frames{frameAt(stillTime)};
    Camera& camera = *session().demo().camera;
    camera.followPath = false;  // free flight without input holds the pose
    for (int i = 0; i < 3; ++i)
        frames.push_back(nextFrame());
    camera.followPath = true;
    // The first frame was drawn while the camera still moved.
    frames.erase(frames.begin());
    const StillFigures still = stillFigures(frames);
    EXPECT_LT(still.meanChange, maximumStillChange);
    EXPECT_LT(still.changedShare, maximumStillChangedShare) << "strokes swim or pop under a still camera";
}

} // namespace
