// How a stretch of the show is cut into steps: the capture's frames and a
// viewer's jump both follow it, so it must land on whole frames exactly and
// keep a true remainder, whatever the rounding of the times.

#include <gtest/gtest.h>

#include "camera/ShowSteps.h"

namespace {

struct StepCase {
    const char* what;
    double from;
    double to;
    double step;
    long wholeSteps;
    double remainder;
};

const StepCase stepCases[] = {
    {"one second of standard frames", 0.0, 1.0, showFrameStep, 30, 0.0},
    {"a time that is no exact sum of steps in floating point", 0.0, 52.4, showFrameStep, 1572, 0.0},
    {"the end of the show", 0.0, 124.0, showFrameStep, 3720, 0.0},
    {"a quarter frame past a whole one", 0.0, 1.0 + showFrameStep / 4.0, showFrameStep, 30, showFrameStep / 4.0},
    {"from a later start", 10.0, 10.5, 0.25, 2, 0.0},
    {"less than one step", 3.0, 3.01, showFrameStep, 0, 0.01},
    {"no time at all", 5.0, 5.0, showFrameStep, 0, 0.0},
    {"backwards", 5.0, 4.0, showFrameStep, 0, 0.0},
    {"a gap below the rounding", 5.0, 5.0 + 1e-9, showFrameStep, 0, 0.0},
    {"no step length", 0.0, 1.0, 0.0, 0, 0.0},
};

TEST(ShowSteps, CutsAStretchIntoWholeStepsAndATrueRemainder)
{
    for (const StepCase& c : stepCases) {
        SCOPED_TRACE(c.what);
        const StepRun run = stepsBetween(c.from, c.to, c.step);
        EXPECT_EQ(run.wholeSteps, c.wholeSteps);
        EXPECT_NEAR(run.remainder, c.remainder, 1e-9);
    }
}

} // namespace
