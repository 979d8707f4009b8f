/*
 * Sorts a hatching blend into one of three modes; NaN gets the last.
 */
#include "content/HatchingMode.h"

int hatchingModeFor(float hatchingBlend)
{
    if (hatchingBlend == 0.0f)
        return litOnlyHatching;
    if (hatchingBlend >= 1.0f)
        return hatchedOnlyHatching;
    return litAndHatchedHatching;
}
