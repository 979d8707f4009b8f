#pragma once
// Tileable value noise: the lattice wraps with the given period, so a texture
// built from it repeats without seams.

#include <cstdint>

// Smooth noise in [0, 1] at (x, y) in lattice units; the pattern repeats every
// periodX cells along x and periodY cells along y.
float tileNoise(float x, float y, int periodX, int periodY, uint32_t seed);

// Sum of octaves of tileNoise, each twice as fine and `gain` as strong as the
// one before; (u, v) in 0..1 tile units, base period in cells. Result in [0, 1].
float tileFbm(float u, float v, int basePeriodX, int basePeriodY, int octaves, float gain, uint32_t seed);
