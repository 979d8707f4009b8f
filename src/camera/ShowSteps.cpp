/*
 * Splits a time span into whole steps and a leftover, absorbing rounding at step boundaries.
 */
#include "camera/ShowSteps.h"

#include <cmath>

StepRun stepsBetween(double from, double to, double step)
{
    const double span = to - from;
    if (!(span > showTimeTolerance) || !(step > 0.0))
        return {};
    StepRun run;
    // A quotient of 2.9999999 counts as 3 steps; the slightly negative remainder becomes 0.
    run.wholeSteps = static_cast<long>(std::floor(span / step + showTimeTolerance));
    const double remainder = span - static_cast<double>(run.wholeSteps) * step;
    run.remainder = remainder > showTimeTolerance ? remainder : 0.0;
    return run;
}
