// CPU side of the spot-light dust without GL: the rotation onto the cone
// axis (finite for every axis), the random draws and the seed.

#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <gtest/gtest.h>

#include "lights/ParticleMath.h"

namespace {

// Rejects NaN as well as infinity. GLM indexes the column first, then the row.
bool finite(const glm::mat3& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

// A transpose that is also the inverse shows unit, perpendicular columns, but a mirror passes that
// too: diag(1, 1, -1) gives the identity here and determinant -1, so the determinant must be +1.
void expectRotation(const glm::mat3& m)
{
    const glm::mat3 shouldBeIdentity = glm::transpose(m) * m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(shouldBeIdentity[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
    EXPECT_NEAR(glm::determinant(m), 1.0f, 1e-5f);
}

struct AxisCase {
    const char* name;
    glm::vec3 axis;
};

class ConeRotation : public ::testing::TestWithParam<AxisCase> {};

TEST_P(ConeRotation, IsAFiniteRotationTurningZOntoTheAxis)
{
    const glm::vec3 axis = GetParam().axis;
    const glm::mat3 rotation = coneRotation(axis);
    ASSERT_TRUE(finite(rotation));
    expectRotation(rotation);
    const glm::vec3 turned = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // The axis need not be unit length: {4, 0, 3} has length 5, so z must land on {0.8, 0, 0.6}.
    const glm::vec3 expected = glm::normalize(axis);
    EXPECT_NEAR(turned.x, expected.x, 1e-5f);
    EXPECT_NEAR(turned.y, expected.y, 1e-5f);
    EXPECT_NEAR(turned.z, expected.z, 1e-5f);
}

const AxisCase axisCases[] = {
    {"DemoLight", {-0.54f, -0.83f, -0.09f}},        // length about 0.994
    {"AlongPlusZ", {0.0f, 0.0f, 1.0f}},              // zero cross product
    {"AlongMinusZ", {0.0f, 0.0f, -1.0f}},            // opposite: half turn
    {"LongAlongPlusZ", {0.0f, 0.0f, 3.0f}},          // z outside [-1, 1]
    {"LongSideways", {4.0f, 0.0f, 3.0f}},            // not unit length
    {"NearlyPlusZ", {1e-8f, 0.0f, 1.0f}},
    {"Down", {0.0f, -1.0f, 0.0f}},
};

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConeRotation, ::testing::ValuesIn(axisCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConeRotationDegenerate, ZeroAxisGivesIdentity)
{
    // A zero axis has no direction, and normalizing it would divide by zero.
    EXPECT_EQ(coneRotation(glm::vec3(0.0f)), glm::mat3(1.0f));
}

TEST(ParticleRandoms, StayInTheirRanges)
{
    std::srand(12345);
    // Each extreme starts beyond the opposite end of the range, so the first draw replaces both.
    float lowestW = 1.0f;
    float highestW = -1.0f;
    for (int i = 0; i < 20000; ++i) {
        const glm::vec4 r = drawParticleRandoms();
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(r[k], 0.0f);
            ASSERT_LE(r[k], 1.0f);
        }
        ASSERT_GE(r.w, -0.2f);
        ASSERT_LE(r.w, 0.2f);
        lowestW = std::min(lowestW, r.w);
        highestW = std::max(highestW, r.w);
    }
    // The draws really spread over the range, not just fit into it.
    EXPECT_LT(lowestW, -0.19f);
    EXPECT_GT(highestW, 0.19f);
}

// Seeding twice with 7 replays the same sequence. The fourth draw is mapped from 0..RAND_MAX to
// -0.2..0.2, and 2.0f keeps the doubling in float, where an int could overflow.
TEST(ParticleRandoms, FourDrawsInOrder)
{
    std::srand(7);
    const int a = std::rand(), b = std::rand(), c = std::rand(), d = std::rand();
    std::srand(7);
    const glm::vec4 r = drawParticleRandoms();
    const float scale = static_cast<float>(RAND_MAX);
    EXPECT_FLOAT_EQ(r.x, a / scale);
    EXPECT_FLOAT_EQ(r.y, b / scale);
    EXPECT_FLOAT_EQ(r.z, c / scale);
    EXPECT_FLOAT_EQ(r.w, (2.0f * d / scale - 1.0f) * 0.2f);
}

// The step loses its fraction before the multiplication: 1666 * 1666.67 is about 2776672.2, while
// the untruncated product would be near 2777789. A step below one therefore gives 0 whatever the
// elapsed time, as 0.9 does with 5000.
TEST(ParticleSeed, TruncatedStepTimesElapsed)
{
    EXPECT_EQ(particleSeed(1666.67f, 1666.67f), 2776672u); // 1666 * 1666.67
    EXPECT_EQ(particleSeed(0.9f, 5000.0f), 0u);
}

} // namespace
