#pragma once
// Deterministic pseudo-random numbers for the bakers: the same seed gives the
// same sequence on every machine (no std distributions, whose output the
// standard leaves to the library).

#include <cstdint>

class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    // SplitMix64: small, fast and well mixed.
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    float uniform() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
    float range(float low, float high) { return low + (high - low) * uniform(); }
    // Uniform integer in [0, count).
    int below(int count) { return static_cast<int>((next() >> 33) % static_cast<uint64_t>(count)); }
    // Roughly normal (sum of four uniforms), mean 0, deviation 1.
    float gaussian()
    {
        float sum = uniform() + uniform() + uniform() + uniform();
        return (sum - 2.0f) * 1.7320508f;
    }

private:
    uint64_t state;
};

// Stateless hash of lattice coordinates, for tileable noise.
inline uint32_t hashCell(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = seed * 0x27D4EB2Du;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h *= 0x165667B1u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

inline float hashUnit(int32_t x, int32_t y, uint32_t seed)
{
    return static_cast<float>(hashCell(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}
