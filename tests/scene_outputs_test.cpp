/*
 * Checks, as a table of blend pairs, that the first output is wanted while hatching is below 1,
 * the second once hatching exceeds 0, and the third once contours exceed 0.
 */
#include <string>

#include <gtest/gtest.h>

#include "render/SceneOutputs.h"

namespace {

struct OutputsCase {
    const char* name;
    float hatching;
    float contours;
    SceneOutputs expected;
};

class ShownOutputs : public ::testing::TestWithParam<OutputsCase> {};

TEST_P(ShownOutputs, OnlyWhatTheCombineAndContourPassesRead)
{
    const OutputsCase& c = GetParam();
    EXPECT_EQ(sceneOutputsShown(c.hatching, c.contours), c.expected);
}

// Blends outside 0 to 1 act like the nearer end: hatching 1.5 expects the same flags as 1, and
// contours -0.5 the same as 0.
const OutputsCase outputsCases[] = {
    {"LitRoomAlone", 0.0f, 0.0f, {true, false, false}},
    {"LitRoomWithContours", 0.0f, 0.3f, {true, false, true}},
    {"HalfwayToTheDrawing", 0.5f, 0.0f, {true, true, false}},
    {"DrawingAlmostComplete", 0.999f, 1.0f, {true, true, true}},
    {"DrawingAlone", 1.0f, 0.0f, {false, true, false}},
    {"DrawingWithContours", 1.0f, 1.0f, {false, true, true}},
    {"BlendsBeyondTheirRange", 1.5f, -0.5f, {false, true, false}},
    {"NegativeHatching", -1.0f, 2.0f, {true, false, true}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShownOutputs, ::testing::ValuesIn(outputsCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
