#pragma once
// Base of every light: its parameters, its shadow depth texture, the flags
// the renderer reads and the queue of timed transitions through which the
// timeline animates it. A light owns
// its depth texture: it moves, never copies. What the show changes in it is a
// plain LightState, which can be kept and written back.

#include <glm/vec3.hpp>

#include "gl/GlName.h"
#include "gl/PassState.h"
#include "lights/LightParameters.h"
#include "lights/TransitionQueue.h"

class Shader;

// The values the show animates in a light, without its GL objects.
struct LightState {
    LightParameters initialParameters;
    LightParameters parameters;
    bool isActive = true;
    TransitionQueue transitions;
};

class Light {
public:
    explicit Light(const LightParameters& parameters);
    virtual ~Light() = default;
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;
    Light(Light&&) = default;
    Light& operator=(Light&&) = default;

    LightState state() const;
    // Takes the values back (the shadow map is drawn again); what follows
    // from the parameters is rebuilt by each kind.
    virtual void restoreState(const LightState& state);

    // Replaces every parameter (kind defaults for zero attenuation and cone
    // values, but a zero bias stays zero).
    virtual void setParameters(const LightParameters& parameters) = 0;
    // Points the shadow framebuffer at this light's depth map, starts the
    // shadow pass on it (cleared) and sends the light's shadow matrices to
    // shader.
    virtual void prepareShadowPass(GLuint framebuffer, Shader& shader) = 0;
    // Queues a change towards target over duration seconds after delay
    // seconds, starting from the previous target (or the current values).
    virtual void queueTransition(const LightParameters& target, float duration, float delay);
    // Advances the front transition by time seconds; true when the
    // parameters changed in this call.
    virtual bool update(float time) = 0;

    // Drops to darkness at the next update, then rises back to the current
    // energy over duration seconds.
    void fadeIn(float duration);
    // Energy (and on a spot light cone and volume) go to zero over duration.
    void fadeOut(float duration);

    TextureName depthMap;      // cube map (point) or 2D (spot)
    bool shadowDirty = true;   // the shadow map must be rendered again
    bool isActive = true;      // the light contributes
    LightParameters initialParameters; // as constructed, after the kind's defaults
    LightParameters parameters;        // current values sent to the shaders
    TransitionQueue transitions;

protected:
    LightTransition& appendTransition(const LightParameters& target, float duration, float delay);
    // The state of a shadow pass into a square depth map of `size` texels
    // attached to `framebuffer`.
    static PassState shadowMapPass(GLuint framebuffer, int size);
};
