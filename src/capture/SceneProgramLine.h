#pragma once
// One line of the capture's report: which scene program the last written
// frame drew with (its lit lights, whether in pencil) and which of the scene
// target's outputs it wrote, so that a cost estimate counts the program and
// the writes that frame really had (bench/gpu_budget.sh reads it).

#include <string>

#include "render/MainShader.h"
#include "render/SceneOutputs.h"

// "Scene program of the last frame: lit spot lights 0x1, lit point lights
// 0x3, pencil 1, outputs lit hatched normals" (outputs "none" when none).
std::string sceneProgramLine(const LitLights& lit, bool pencil, const SceneOutputs& outputs);
