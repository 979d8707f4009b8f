/*
 * Builds the report line from left to right: the light masks in hexadecimal, then the written
 * outputs, each bringing its own leading space so that the names join without further separators.
 */
#include "capture/SceneProgramLine.h"

#include <cstdio>

std::string sceneProgramLine(const LitLights& lit, bool pencil, const SceneOutputs& outputs)
{
    char masks[96];
    std::snprintf(masks, sizeof masks, "lit spot lights 0x%x, lit point lights 0x%x, pencil %d", lit.spot, lit.point,
                  pencil ? 1 : 0);
    std::string written;
    if (outputs.lit)
        written += " lit";
    if (outputs.hatched)
        written += " hatched";
    if (outputs.normals)
        written += " normals";
    if (written.empty())
        written = " none";
    return std::string("Scene program of the last frame: ") + masks + ", outputs" + written + "\n";
}
