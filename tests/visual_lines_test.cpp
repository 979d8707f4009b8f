// The show's lines as vectors agree with its picture: at 52.4 s (ink
// contours over the lit room) the SVG of the frame's lines, rasterised at
// the frame's size, and the frame's own contour pass each have most of
// their ink within two pixels of the other's.

#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "support/LineAgreement.h"
#include "support/ShowPlayerTest.h"
#include "support/TempDir.h"

namespace {

// Small: the agreement is a matter of pixels, not of size.
constexpr int frameWidth = 320;
constexpr int frameHeight = 180;
constexpr int drawnFrames = 2;
constexpr double contourTime = 52.4;
constexpr double leastAgreement = 0.8;

using ShowLines = ShowPlayerTest<frameWidth, frameHeight, drawnFrames>;

TEST_F(ShowLines, TheVectorsAgreeWithTheContourPassAt52Seconds)
{
    frameAt(contourTime);
    TempDir dir;
    std::string error;
    const Agreement agreement = linesAgreeWithContours(scene(), (dir.path() / "show.svg").string(), error);
    ASSERT_EQ(error, "");
    std::cout << "lines near contours " << agreement.linesNearContours << ", contours near lines "
              << agreement.contoursNearLines << std::endl;
    EXPECT_GE(agreement.linesNearContours, leastAgreement);
    EXPECT_GE(agreement.contoursNearLines, leastAgreement);
}

} // namespace
