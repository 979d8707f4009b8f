/*
 * Sorts the blend into three modes; zero is compared exactly, so even 0.001 needs both images.
 */
#include "render/HatchingMode.h"

namespace {
constexpr int litOnly = 0;
constexpr int hatchedOnly = 1;
constexpr int litAndHatched = 2;
}

int hatchingModeFor(float hatchingBlend)
{
    if (hatchingBlend == 0.0f)
        return litOnly;
    if (hatchingBlend >= 1.0f)
        return hatchedOnly;
    return litAndHatched;
}
