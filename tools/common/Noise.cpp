/*
 * Blends hashed values at the corners of a wrapping lattice, then layers such noise at doubling
 * frequencies. No state is kept: the result depends only on the arguments.
 */
#include "common/Noise.h"

#include <cmath>

#include "common/Rng.h"

namespace {

int wrap(int value, int period)
{
    int r = value % period;
    return r < 0 ? r + period : r;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without creases.
float smooth(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

} // namespace

float tileNoise(float x, float y, int periodX, int periodY, uint32_t seed)
{
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    float tx = smooth(x - x0);
    float ty = smooth(y - y0);
    // With a period of 8, cell 7 blends columns 7 and 0, which closes the seam.
    int xa = wrap(x0, periodX), xb = wrap(x0 + 1, periodX);
    int ya = wrap(y0, periodY), yb = wrap(y0 + 1, periodY);
    float a = hashUnit(xa, ya, seed), b = hashUnit(xb, ya, seed);
    float c = hashUnit(xa, yb, seed), d = hashUnit(xb, yb, seed);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

float tileFbm(float u, float v, int basePeriodX, int basePeriodY, int octaves, float gain, uint32_t seed)
{
    float sum = 0, weight = 1, total = 0;
    int px = basePeriodX, py = basePeriodY;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * tileNoise(u * px, v * py, px, py, seed + 977u * octave);
        total += weight;
        weight *= gain;
        px *= 2;
        py *= 2;
    }
    // Dividing by the summed weights keeps the range: three octaves at gain 0.5 add up to 1.75.
    return sum / total;
}
