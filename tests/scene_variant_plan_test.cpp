// Which scene-program variant each set of lit lights draws with, without
// GL: sets shown long keep their own; a short one shares the smallest long
// set of its mode that covers its lights, whose variant then asks the
// uniforms about the lights some of its sets leave dark. The show's table
// uses a 5 s minimum to exercise the sharing.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/SceneVariantPlan.h"

namespace {

constexpr LitLights none{0u, 0u};
constexpr LitLights skylight{1u, 0u};
constexpr LitLights westLantern{0u, 1u};
constexpr LitLights eastLantern{0u, 2u};
constexpr LitLights lanterns{0u, 3u};
constexpr LitLights everything{1u, 3u};
constexpr LitLights skylightAndEast{1u, 2u};

SceneVariantLights own(const LitLights& lit)
{
    return {lit, {}};
}

struct PlanCase {
    const char* what;
    LitLights lit;
    bool pencil;
    SceneVariantLights expected;
};

// A show: the skylight and both lanterns long in both modes, the west
// lantern long in pencil; the others brief.
const std::vector<ShownLightSet> show{
    {none, false, 3.7},         {skylight, false, 25.9},  {skylightAndEast, false, 0.6},
    {eastLantern, false, 4.4},  {lanterns, false, 22.0},  {lanterns, false, 10.0},
    {everything, false, 2.0},   {lanterns, true, 36.4},   {westLantern, true, 8.0},
    {eastLantern, true, 3.0},   {everything, true, 19.1},
};

class ScenePlanCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ScenePlanCases, DrawsWithTheExpectedVariant)
{
    const PlanCase c = GetParam();
    EXPECT_EQ(SceneVariantPlan::forShow(show, 5.0).variantFor(c.lit, c.pencil), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Show, ScenePlanCases,
    ::testing::Values(
        PlanCase{"DarkRoomJoinsTheSkylight", none, false, {none, skylight}},
        PlanCase{"SkylightHostsTheDarkRoom", skylight, false, {none, skylight}},
        PlanCase{"EastLanternJoinsBothLanterns", eastLantern, false, {eastLantern, westLantern}},
        PlanCase{"BothLanternsHostIt", lanterns, false, {eastLantern, westLantern}},
        PlanCase{"EverythingLitBrieflyKeepsItsOwn", everything, false, own(everything)},
        PlanCase{"SkylightAndEastLanternUncoveredKeepTheirOwn", skylightAndEast, false,
                 own(skylightAndEast)},
        PlanCase{"PencilWestLanternHeldLongKeepsItsOwn", westLantern, true, own(westLantern)},
        PlanCase{"PencilEastLanternJoinsBothLanterns", eastLantern, true, {eastLantern, westLantern}},
        PlanCase{"PencilEverythingHeldLongKeepsItsOwn", everything, true, own(everything)},
        PlanCase{"SetTheShowNeverReachedKeepsItsOwn", LitLights{1u, 1u}, false, own(LitLights{1u, 1u})}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.what); });

TEST(ScenePlan, AtTheMeasuredBreakEvenOnlySetsHeldUnderASecondShare)
{
    const std::vector<ShownLightSet> brief{{eastLantern, false, 0.5}, {westLantern, false, 1.5}, {lanterns, false, 20.0}};
    const SceneVariantPlan plan = SceneVariantPlan::forShow(brief);
    EXPECT_EQ(plan.variantFor(eastLantern, false), (SceneVariantLights{eastLantern, westLantern}));
    EXPECT_EQ(plan.variantFor(westLantern, false), own(westLantern));
}

TEST(ScenePlan, WithoutAShowEverySetHasItsOwnVariant)
{
    EXPECT_EQ(SceneVariantPlan().variantFor(eastLantern, true), own(eastLantern));
}

TEST(ScenePlan, ASetShownInSeveralStatesCountsItsTimeTogether)
{
    // 3 + 3 s of the east lantern reach the minimum: it keeps its own.
    const std::vector<ShownLightSet> split{{eastLantern, false, 3.0}, {eastLantern, false, 3.0}, {lanterns, false, 30.0}};
    EXPECT_EQ(SceneVariantPlan::forShow(split, 5.0).variantFor(eastLantern, false), own(eastLantern));
    EXPECT_EQ(SceneVariantPlan::forShow(split, 7.0).variantFor(eastLantern, false),
              (SceneVariantLights{eastLantern, westLantern}));
}

} // namespace
