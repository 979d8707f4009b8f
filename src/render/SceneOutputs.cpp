/*
 * Turns the two blends into output flags: hatching at 0.5 needs both images.
 */
#include "render/SceneOutputs.h"

SceneOutputs sceneOutputsShown(float hatchingBlend, float contourBlend)
{
    SceneOutputs outputs;
    outputs.lit = hatchingBlend < 1.0f;
    outputs.hatched = hatchingBlend > 0.0f;
    outputs.normals = contourBlend > 0.0f;
    return outputs;
}
