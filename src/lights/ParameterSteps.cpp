#include "lights/ParameterSteps.h"

#include <cstdint>

bool hasEnergy(const glm::vec3& energy)
{
    return energy.x != 0.0f || energy.y != 0.0f || energy.z != 0.0f;
}

void applyPointLightStep(LightParameters& parameters, const TransitionStep& step)
{
    const LightTransition& t = step.transition;
    if (step.completes)
        parameters.energy = t.target.energy;
    else
        parameters.energy += (t.target.energy - t.start.energy) * step.fraction;
}

namespace {

// phi is an integer: the difference is taken in integers, the sum in single
// precision, and the result truncated toward zero, so a rising phi may run
// slightly below the straight line until the completing step.
std::int32_t steppedPhi(std::int32_t current, const LightTransition& t, float fraction)
{
    const float share = static_cast<float>(t.target.phi - t.start.phi) * fraction;
    return static_cast<std::int32_t>(share + static_cast<float>(current));
}

} // namespace

bool applySpotLightStep(LightParameters& parameters, const TransitionStep& step)
{
    const LightTransition& t = step.transition;
    if (step.completes) {
        parameters.phi = t.target.phi;
        parameters.cutOff = t.target.cutOff;
        parameters.energy = t.target.energy;
        if (t.target.moves) {
            parameters.direction = t.target.direction;
            parameters.position = t.target.position;
        }
        return t.target.moves;
    }
    const float fraction = step.fraction;
    parameters.phi = steppedPhi(parameters.phi, t, fraction);
    parameters.cutOff += (t.target.cutOff - t.start.cutOff) * fraction;
    parameters.energy += (t.target.energy - t.start.energy) * fraction;
    if (t.target.moves) {
        parameters.direction += (t.target.direction - t.start.direction) * fraction;
        parameters.position += (t.target.position - t.start.position) * fraction;
    }
    return t.target.moves;
}
