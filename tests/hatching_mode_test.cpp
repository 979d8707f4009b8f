/*
 * Checks which mode a hatching blend picks: 0 at zero of either sign, 1 from 1.0 up, 2 for the
 * rest.
 */
#include <gtest/gtest.h>

#include "content/HatchingMode.h"

namespace {

TEST(HatchingMode, FollowsTheHatchingBlend)
{
    const struct {
        float blend;
        int mode;
    } cases[] = {
        {0.0f, 0}, {-0.0f, 0}, {0.5f, 2}, {0.999f, 2}, {1.0f, 1}, {1.7f, 1}, {-0.1f, 2}, {1e-7f, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hatchingModeFor(c.blend), c.mode) << "blend " << c.blend;
}

} // namespace
