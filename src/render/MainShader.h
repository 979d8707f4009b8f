#pragma once
// The program that lights and hatches the scene ("basicShader_vs.txt",
// "basicShader_fs.txt"). It registers with the light manager as a light
// consumer, so the full set of light uniforms is sent only after lights
// changed; the per-frame part (depth-map bindings, on/off flags, camera) is
// sent every frame.

#include "shaders/Shader.h"

class Camera;
class LightManager;

class MainShader : public Shader {
public:
    // Needs a current GL context; takes the next consumer slot of manager.
    explicit MainShader(LightManager& manager);

    // Makes the program current, sends every light value while this
    // program's consumer flag is set (then clears it), and always binds the
    // depth maps to units 0 ... light count - 1 (spot maps first) and sends
    // the on/off flags, "viewProjection" and "viewPos".
    void uploadLightUniforms(LightManager& manager, const Camera& camera);

    int lightSlot = 0; // index of this program's flag in consumerUpdateFlags

private:
    void parkMaterialSamplers(int firstFreeUnit);
    void uploadAllLightValues(const LightManager& manager);
    void bindDepthMapsAndSwitches(const LightManager& manager);
};
