#pragma once
// The look an own model is drawn with while the viewer runs: what the look
// panel and the keys change, applied to the scene at once (blends, paper,
// lines, strokes and the light rig), saved to the look file on request. H
// and C fade the hatching and the contours out and back in over a second,
// as the show's blends fade.

#include <string>

#include "camera/FittedView.h"
#include "render/Look.h"
#include "render/LookFile.h"

class Scene;

// Seconds a fade from nothing to full (or back) takes.
constexpr float blendFadeSeconds = 1.0f;

// One blend fading towards its target at a fixed rate. GL-free.
struct BlendFade {
    float value = 0.0f;
    float target = 0.0f;

    // Out when it shows or is on its way in, else back in to `full` (1 when
    // `full` is nothing, so an own look with the blend at 0 still fades in).
    void toggle(float full);
    // True while it moves; `seconds` of a fade at blendFadeSeconds a swing.
    bool step(float seconds);
};

// Applies the whole look to an own model's scene: blends, paper (background
// and drawing), lines, strokes and the key and fill lights around `sphere`
// (the scene's first spot light and first two point lights, as
// buildOwnModelScene adds them).
void applyLook(Scene& scene, const ModelSphere& sphere, const Look& look);

class OwnModelLook {
public:
    OwnModelLook(Scene& scene, const ModelSphere& sphere, const Look& look, std::string lookPath);

    const Look& look() const { return look_; }
    // Applies a changed look now (the panel's), fades included.
    void setLook(const Look& look);
    void toggleHatching();
    void toggleContours();
    // The frame's fades, in wall-clock seconds (a paused orbit still fades).
    void advance(float seconds);

    const std::string& path() const { return path_; }
    LookFileWrite save() const;

private:
    void applyBlends();

    Scene& scene_;
    ModelSphere sphere_;
    Look look_;
    std::string path_;
    BlendFade hatching_;
    BlendFade contours_;
};
