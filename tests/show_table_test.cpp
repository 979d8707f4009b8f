// The whole show, pinned: the script's effect on the beam, the two lanterns,
// the dust and the two blend factors, written out here as curves over show
// time and checked at every event's moment and in the middle of every fade,
// sweep and tween. The show is played by the scene's own update, without
// drawing, on a scene that holds the show's lights and no geometry.

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/Globals.h"
#include "camera/Camera.h"
#include "render/Scene.h"
#include "render/ShowScript.h"
#include "render/SceneAssembly.h"
#include "support/BlockMembers.h"
#include "support/GlTestContext.h"
#include "support/StdoutCapture.h"

namespace {

// A value over show time: linear between keys, a jump where two keys share
// a time, constant before the first key and after the last.
struct Key {
    double time;
    double value;
};
using Curve = std::vector<Key>;

double valueAt(const Curve& curve, double time)
{
    if (time <= curve.front().time)
        return curve.front().value;
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
        const Key& from = curve[i];
        const Key& to = curve[i + 1];
        if (time < to.time)
            return from.value + (to.value - from.value) * (time - from.time) / (to.time - from.time);
    }
    return curve.back().value;
}

struct Range {
    double low;
    double high;
};

// Every value the curve takes between from and to (both included).
Range rangeOver(const Curve& curve, double from, double to)
{
    Range range{valueAt(curve, from), valueAt(curve, from)};
    auto include = [&range](double value) {
        range.low = std::min(range.low, value);
        range.high = std::max(range.high, value);
    };
    include(valueAt(curve, to));
    for (const Key& key : curve)
        if (key.time >= from && key.time <= to)
            include(key.value);
    return range;
}

// The script as the viewer sees it. Running sums of the events' delays are
// the moments: 2.6 flicker, 13.6 beam fades out (0.5 s), 14.1 dust off,
// 15.1 sweep (jump, 3.5 s back up to full, two 5 s pans), 28.1 beam fades
// out (1.5 s, queued behind the sweep, so from 28.6), 29.5 and 34.5 the
// lanterns fade in (3 s), contour pulses of 2 s from 50.5, 53.5, 56.5,
// 59.5, hatching up over 13 s from 65.5, down at 80.5, up at 83.5 (2 s),
// contours up at 86.5, lantern 1 out at 96.5 (1 s) and back at half from
// 105.5 (1 s), lantern 0 out at 108.5 and back at half from 112.5, the beam
// back home dark at 113.7 and up to 0.6 from 113.9 (2 s after a 0.2 s
// pause), hatching out at 115.7 and in at 119.7 (2 s).

// Flicker from 2.6 s: four quick changes of 0.05 s, a dip of 0.5 s, a
// pause of 0.15 s and a return of 0.05 s to the values it started from.
const Curve beamEnergy = {{0.0, 1.0},   {2.6, 1.0},   {2.65, 0.8},  {2.7, 0.5},  {2.75, 1.0}, {3.25, 0.7},
                          {3.4, 0.7},   {3.45, 1.0},  {13.6, 1.0},  {14.1, 0.0}, {15.1, 0.0}, {18.6, 1.0},
                          {28.6, 1.0},  {30.1, 0.0},  {113.9, 0.0}, {115.9, 0.6}};
const Curve beamCutOff = {{0.0, 8.0},   {2.6, 8.0},  {2.65, 2.0},  {2.7, 3.0},   {2.75, 4.0}, {3.25, 5.0},
                          {3.4, 5.0},   {3.45, 8.0}, {13.6, 8.0},  {14.1, 0.0},  {15.1, 0.0}, {18.6, 8.0},
                          {28.6, 8.0},  {30.1, 0.0}, {113.7, 0.0}, {113.7, 8.0}};
const Curve beamPhi = {{0.0, 20000},   {2.6, 20000},  {2.65, 4000},  {2.7, 2000},  {2.75, 8000}, {3.25, 2000},
                       {3.4, 2000},    {3.45, 20000}, {13.6, 20000}, {14.1, 0},    {15.1, 0},    {18.6, 20000},
                       {28.6, 20000},  {30.1, 0},     {113.9, 0},    {115.9, 20000}};
// Dark in the jump's step, lit again from the first step of the rise.
const Curve beamActive = {{0.0, 0},  {2.6, 0},  {2.6, 1},  {14.1, 1},  {14.1, 0},  {15.1, 0},
                          {15.1, 1}, {30.1, 1}, {30.1, 0}, {113.9, 0}, {113.9, 1}};
const Curve beamDust = {{0.0, 1}, {14.1, 1}, {14.1, 0}};
constexpr double beamOuterCutOff = 20.0;

// The beam's pose: home, the jump to the far wall, the two pans, and home
// again with the dark return.
struct Pose {
    glm::vec3 position;
    glm::vec3 direction;
};
const Pose home{{6.95f, 17.0f, 10.0f}, {-0.54f, -0.83f, -0.09f}};
const Pose farWall{{-12.9301f, -1.12391f, 18.1471f}, {0.547853f, 0.0401318f, -0.835612f}};
const Pose panned{{-10.6695f, -0.673713f, 14.9962f}, {0.440152f, 0.0784588f, -0.894489f}};
const Pose subject{{-3.7f, 0.61f, 15.6f}, {-0.15f, -0.132747f, -0.97f}};
struct PoseKey {
    double time;
    Pose pose;
};
const std::vector<PoseKey> beamPose = {{0.0, home},      {15.1, home},    {15.1, farWall}, {18.6, farWall},
                                       {23.6, panned},   {28.6, subject}, {113.7, subject}, {113.7, home}};

Curve poseComponent(glm::vec3 Pose::*member, int axis)
{
    Curve curve;
    for (const PoseKey& key : beamPose)
        curve.push_back({key.time, (key.pose.*member)[axis]});
    return curve;
}

// Lanterns: built lit but switched off; a fade in drops to dark and rises
// back to the built energy.
const glm::vec3 lanternEnergy{1.0f, 0.9f, 0.9f};
const Curve westLanternScale = {{0.0, 1.0},   {34.5, 1.0},  {34.5, 0.0},  {37.5, 1.0},
                                {108.5, 1.0}, {109.5, 0.0}, {112.5, 0.0}, {113.5, 0.5}};
const Curve westLanternActive = {{0.0, 0},    {34.5, 0},    {34.5, 1}, {109.5, 1},
                                 {109.5, 0},  {112.5, 0},   {112.5, 1}};
const Curve eastLanternScale = {{0.0, 1.0},  {29.5, 1.0},  {29.5, 0.0},  {32.5, 1.0},
                                {96.5, 1.0}, {97.5, 0.0},  {105.5, 0.0}, {106.5, 0.5}};
const Curve eastLanternActive = {{0.0, 0},   {29.5, 0},   {29.5, 1}, {97.5, 1},
                                 {97.5, 0},  {105.5, 0},  {105.5, 1}};

const Curve contourBlend = {{0.0, 0.0},  {50.5, 0.0}, {52.5, 1.0}, {53.5, 1.0}, {55.5, 0.0}, {56.5, 0.0},
                            {58.5, 1.0}, {59.5, 1.0}, {61.5, 0.0}, {86.5, 0.0}, {88.5, 1.0}};
const Curve hatchingBlend = {{0.0, 0.0},   {65.5, 0.0},   {78.5, 1.0},   {80.5, 1.0},
                             {82.5, 0.0},  {83.5, 0.0},   {85.5, 1.0},   {115.7, 1.0},
                             {117.7, 0.0}, {119.7, 0.0},  {121.7, 1.0}};

// The show is played in steps of 1/32 s: sums of them are exact in single
// precision, so the timeline's own rounding does not shift the script.
constexpr float showStep = 1.0f / 32.0f;
// How far from its moment a change may show: an event acts from the step
// that reaches its moment, so up to a step early, and the step that ends a
// transition is not carried into the next one of its chain, so the next may
// start up to a step late.
constexpr double timingSlack = 2.0 * showStep;
// Rounding of values built up over a few hundred steps.
constexpr double valueTolerance = 1e-3;
// The integer phi is truncated at every step of a ramp: at most one unit
// per step of the longest ramp (3.5 s).
constexpr double phiTolerance = 3.5 / showStep;

// Moments at which the show is checked: every event just before and just
// after its moment; the middle, the end and the rest after every fade, sweep
// and tween. A label starts with the number of the event it checks, counted
// in firing order.
struct ShowRow {
    double time;
    const char* moment;
};
const ShowRow showRows[] = {
    {0.5, "start: everything dark"},
    {2.45, "1 before the flicker"},
    {3.0, "1 flicker: the long dip half way"},
    {3.25, "1 flicker: the long dip ends"},
    {3.32, "1 flicker: the pause before the return"},
    {3.7, "1 flicker over: full beam"},
    {13.45, "2 before the beam fades out"},
    {13.85, "2 beam fade-out half way"},
    {13.95, "3 dust still on, beam nearly out"},
    {14.1, "2 beam fade-out ends; 3 dust switched off"},
    {14.3, "3 dust off, beam out"},
    {14.95, "4 before the sweep: dark at home"},
    {15.25, "4 jumped to the far wall, rising"},
    {16.85, "4 rise at the far wall half way"},
    {18.6, "4 rise over, pan starts"},
    {21.1, "4 first pan half way"},
    {23.6, "4 second pan starts"},
    {26.1, "4 second pan half way"},
    {28.25, "5 fade-out queued behind the sweep's last pan"},
    {28.6, "4 sweep ends at the subject; 5 fade-out starts"},
    {29.35, "5 beam fade-out half way; 6 before lantern 1"},
    {29.65, "6 lantern 1 fades in"},
    {30.1, "5 beam fade-out ends"},
    {30.3, "5 beam out at the subject"},
    {31.0, "6 lantern 1 half way"},
    {32.5, "6 lantern 1 fade-in ends"},
    {32.7, "6 lantern 1 full"},
    {34.35, "7 before lantern 0"},
    {34.65, "7 lantern 0 fades in"},
    {36.0, "7 lantern 0 half way"},
    {37.5, "7 lantern 0 fade-in ends"},
    {37.7, "7 lantern 0 full"},
    {50.35, "8 before the first contour pulse"},
    {51.5, "8 contours rising half way"},
    {52.5, "8 contours rising end"},
    {52.7, "8 contours full"},
    {53.35, "9 before they fall"},
    {54.5, "9 contours falling half way"},
    {55.5, "9 contours falling end"},
    {55.7, "9 contours gone"},
    {56.35, "10 before the second pulse"},
    {57.5, "10 contours rising half way"},
    {58.5, "10 contours rising end"},
    {58.7, "10 contours full"},
    {59.35, "11 before they fall"},
    {60.5, "11 contours falling half way"},
    {61.5, "11 contours falling end"},
    {61.7, "11 contours gone"},
    {65.35, "12 before the hatching"},
    {72.0, "12 hatching half way"},
    {78.5, "12 hatching rising end"},
    {78.7, "12 fully hatched"},
    {80.35, "13 before the hatching lets go"},
    {81.5, "13 hatching falling half way"},
    {82.5, "13 hatching falling end"},
    {82.7, "13 hatching gone"},
    {83.35, "14 before it returns"},
    {84.5, "14 hatching rising half way"},
    {85.5, "14 hatching rising end"},
    {85.7, "14 fully hatched"},
    {86.35, "15 before the contours return"},
    {87.5, "15 contours rising half way"},
    {88.5, "15 contours rising end"},
    {88.7, "15 contours full"},
    {96.35, "16 before lantern 1 goes out"},
    {97.0, "16 lantern 1 fade-out half way"},
    {97.5, "16 lantern 1 fade-out ends"},
    {97.7, "16 lantern 1 out"},
    {105.35, "17 before lantern 1 returns"},
    {106.0, "17 lantern 1 half way to half"},
    {106.5, "17 lantern 1 reaches half"},
    {106.7, "17 lantern 1 at half"},
    {108.35, "18 before lantern 0 goes out"},
    {109.0, "18 lantern 0 fade-out half way"},
    {109.5, "18 lantern 0 fade-out ends"},
    {109.7, "18 lantern 0 out"},
    {112.35, "19 before lantern 0 returns"},
    {113.0, "19 lantern 0 half way to half"},
    {113.5, "19 lantern 0 reaches half"},
    {113.55, "19 lantern 0 at half; 20 beam still at the subject"},
    {113.85, "20 beam home, dark, waiting"},
    {114.9, "20 beam half way to its soft energy"},
    {115.55, "21 before the hatching lets go again"},
    {115.9, "20 beam reaches its soft energy"},
    {116.7, "21 hatching falling half way; 20 soft beam"},
    {117.7, "21 hatching falling end"},
    {117.9, "21 hatching gone"},
    {119.55, "22 before the last hatching"},
    {120.7, "22 hatching rising half way"},
    {121.7, "22 hatching rising end"},
    {121.9, "22 fully hatched: the end"},
    {125.0, "after the show"},
};

class ShowTable : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        screenWidth = 32;
        screenHeight = 32;
        msaaSamples = 4;
        camera = std::make_unique<Camera>(85.0f, 1.0f, 0.1f, 120.0f);
        StdoutCapture quiet;
        scene = std::make_unique<Scene>(camera.get(), windowFormat());
        addShowLights(*scene->lightManager);
        registerShowScript(*scene);
        ASSERT_EQ(quiet.text(), "") << "the shipped programs build";
    }
    void TearDown() override { scene.reset(); }

    // Plays frames of showStep while a whole one still fits before time.
    void playUntil(double time)
    {
        deltaTime = showStep;
        while (played + showStep <= time + 1e-9) {
            camera->update(deltaTime);
            scene->advanceWithoutDrawing(deltaTime);
            played += showStep;
        }
    }

    // The value must be one the curve takes near the time played.
    void expectOnCurve(const char* quantity, double actual, const Curve& curve, double tolerance,
                       double scale = 1.0)
    {
        const Range range = rangeOver(curve, played - timingSlack, played + timingSlack);
        const double low = std::min(range.low * scale, range.high * scale) - tolerance;
        const double high = std::max(range.low * scale, range.high * scale) + tolerance;
        EXPECT_TRUE(actual >= low && actual <= high)
            << quantity << " is " << actual << ", expected " << low << " ... " << high;
    }

    std::unique_ptr<Camera> camera;
    std::unique_ptr<Scene> scene;
    double played = 0.0;
};

TEST_F(ShowTable, EveryMomentOfTheShowShowsWhatTheScriptSays)
{
    const LightManager& lights = *scene->lightManager;
    ASSERT_EQ(lights.spotLights.size(), 1u);
    ASSERT_EQ(lights.pointLights.size(), 2u);
    const SpotLight& beam = lights.spotLights[0];
    const PointLight& west = lights.pointLights[0];
    const PointLight& east = lights.pointLights[1];
    const char* const axes[] = {"x", "y", "z"};

    for (const ShowRow& row : showRows) {
        playUntil(row.time);
        std::ostringstream where;
        where << row.moment << " (" << row.time << " s, played " << played << " s)";
        SCOPED_TRACE(where.str());

        const LightParameters& spot = beam.parameters;
        for (int axis = 0; axis < 3; ++axis) {
            const std::string suffix = std::string(" ") + axes[axis];
            expectOnCurve(("beam position" + suffix).c_str(), spot.position[axis],
                          poseComponent(&Pose::position, axis), valueTolerance);
            expectOnCurve(("beam direction" + suffix).c_str(), spot.direction[axis],
                          poseComponent(&Pose::direction, axis), valueTolerance);
            expectOnCurve(("beam energy" + suffix).c_str(), spot.energy[axis], beamEnergy, valueTolerance);
            expectOnCurve(("lantern 0 energy" + suffix).c_str(), west.parameters.energy[axis], westLanternScale,
                          valueTolerance, lanternEnergy[axis]);
            expectOnCurve(("lantern 1 energy" + suffix).c_str(), east.parameters.energy[axis], eastLanternScale,
                          valueTolerance, lanternEnergy[axis]);
        }
        expectOnCurve("beam cone", spot.cutOff, beamCutOff, valueTolerance);
        EXPECT_EQ(spot.outerCutOff, beamOuterCutOff) << "no transition touches the outer cone";
        expectOnCurve("beam volume phi", spot.phi, beamPhi, phiTolerance);
        expectOnCurve("beam lit", beam.isActive, beamActive, 0.0);
        expectOnCurve("dust", beam.particlesEnabled, beamDust, 0.0);
        expectOnCurve("lantern 0 lit", west.isActive, westLanternActive, 0.0);
        expectOnCurve("lantern 1 lit", east.isActive, eastLanternActive, 0.0);
        expectOnCurve("hatching blend", scene->hatchingBlend, hatchingBlend, valueTolerance);
        expectOnCurve("contour blend", scene->contourBlend, contourBlend, valueTolerance);
    }
    EXPECT_TRUE(scene->timeline.empty());
    EXPECT_TRUE(scene->tweens.empty());
}

TEST_F(ShowTable, OneStepAdvancesTheBeamAndBothLanternsTogether)
{
    // The show never fades all three at once: a step must advance every
    // light, and the frame must send them all.
    // A second beam, so that each kind has a light after another that changed.
    LightManager& lights = *scene->lightManager;
    LightParameters secondBeam(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(1.0f));
    secondBeam.direction = glm::vec3(0.0f, -1.0f, 0.0f);
    lights.addSpotLight(secondBeam);
    for (Light* light : {static_cast<Light*>(&lights.spotLights[0]), static_cast<Light*>(&lights.spotLights[1]),
                         static_cast<Light*>(&lights.pointLights[0]), static_cast<Light*>(&lights.pointLights[1])})
        light->fadeOut(1.0f);

    constexpr float quarterOfTheFade = 0.25f;
    deltaTime = quarterOfTheFade;
    scene->renderFrame(deltaTime);

    for (int beam = 0; beam < 2; ++beam) {
        const SpotLight& light = lights.spotLights[beam];
        SCOPED_TRACE("beam " + std::to_string(beam));
        EXPECT_FLOAT_EQ(light.parameters.energy.x, 0.75f);
        EXPECT_FLOAT_EQ(light.parameters.cutOff, 6.0f) << "three quarters of the default 8 degree cone";
        EXPECT_TRUE(light.isActive);
    }
    for (int lantern = 0; lantern < 2; ++lantern) {
        const PointLight& light = lights.pointLights[lantern];
        SCOPED_TRACE("lantern " + std::to_string(lantern));
        EXPECT_FLOAT_EQ(light.parameters.energy.x, 0.75f * lanternEnergy.x);
        EXPECT_FLOAT_EQ(light.parameters.energy.y, 0.75f * lanternEnergy.y);
        EXPECT_TRUE(light.isActive);
        // The scene program got the lantern's new energy in the same frame.
        const GLuint program = scene->scenePass.program->programId;
        const std::string name = "pointLights[" + std::to_string(lantern) + "].energy";
        EXPECT_FLOAT_EQ(blockVec3(program, name).x, 0.75f * lanternEnergy.x) << name;
    }
}

} // namespace
