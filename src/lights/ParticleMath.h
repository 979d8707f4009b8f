#pragma once
// CPU-side helpers of the spot-light dust: the rotation that turns the
// particles' local +Z onto the cone axis, the per-update random numbers, and
// the seed of the random generator. GL-free.

#include <cstdint>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// The rotation that turns +Z onto the direction of axis. The axis need not
// be of unit length; one parallel to +Z gives the identity, one parallel to
// -Z a half turn about X, and a zero axis the identity, so the result is
// always a finite rotation.
glm::mat3 coneRotation(const glm::vec3& axis);

// Four draws of rand(), in order: x, y, z in [0, 1], w in [-0.2, 0.2].
glm::vec4 drawParticleRandoms();

// Seed of the first update: the truncated step (read as unsigned) times the
// elapsed milliseconds, truncated to 32 bits.
std::uint32_t particleSeed(float stepMilliseconds, float elapsedMilliseconds);
