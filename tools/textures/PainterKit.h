#pragma once
// Small helpers shared by the surface painters: colour mixing, smooth steps
// and a per-texel loop over tile coordinates.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "common/Image.h"
#include "common/Noise.h"
#include "common/Rng.h"

namespace paint {

inline float smoothstep(float edge0, float edge1, float x)
{
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

inline float fract(float x) { return x - std::floor(x); }

inline glm::vec3 mix(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }

inline void put(Image& image, int x, int y, glm::vec3 colour) { image.setPixel(x, y, colour.r, colour.g, colour.b); }

inline void putGrey(Image& image, int x, int y, float value)
{
    for (int c = 0; c < image.channels(); ++c)
        image.at(x, y, c) = value;
}

// Calls f(x, y, u, v) for every texel, u and v in [0, 1) at texel centres.
template <typename F>
void forEachTexel(int width, int height, F f)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f(x, y, (x + 0.5f) / width, (y + 0.5f) / height);
}

// Wood growth rings and fibres along u, with the rings bent by noise.
// Returns (latewood darkness 0..1, fibre noise 0..1).
inline glm::vec2 woodGrain(float u, float v, float ringsPerTile, float warp, uint32_t seed)
{
    // `warp` shifts the rings by up to about 0.6 * warp of a ring spacing:
    // long, gently wavy lines as on sawn boards.
    float bend = tileFbm(u, v, 2, 3, 3, 0.5f, seed) - 0.5f;
    float g = v * ringsPerTile + warp * 2.0f * bend;
    float ring = fract(g);
    float latewood = smoothstep(0.5f, 0.85f, ring) * (1.0f - smoothstep(0.88f, 1.0f, ring));
    float fibres = tileFbm(u, v, 4, 96, 3, 0.55f, seed + 31u);
    return {latewood, fibres};
}

} // namespace paint
