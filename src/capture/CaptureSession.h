#pragma once
// The demo loaded into a hidden window of the capture size, driven frame by
// frame with a given time step through the demo's own runFrame, with the
// composed frame read back from the window. Nothing here reads the clock or
// polls input, so the frames depend only on the steps.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Application.h"
#include "capture/FrameImage.h"

struct CaptureSettings {
    int width = 1280;
    int height = 720;
    int samples = 4;
    // The scene program counts its invocations past the depth test.
    bool countShading = false;
    // Blend factors held instead of the script's (look development).
    std::optional<float> hatchingBlend;
    std::optional<float> contourBlend;
    // A person's own model in place of the show (empty: the show), and how
    // it is shown.
    std::string scenePath;
    OwnModelView ownModel;
    // Told of the loading's phases; none when null.
    LoadingProgress* progress = nullptr;
};

class CaptureSession {
public:
    // Sets the process-wide window settings, opens the hidden window (the
    // display must be reachable) and loads the scene. Null with the reason
    // in `error` on failure. Once per process: the demo keeps process-wide
    // state (light indices, the program cache, the shared quad).
    static std::unique_ptr<CaptureSession> open(const CaptureSettings& settings, std::string& error);
    // The same, telling refused input (an own model with nothing to draw)
    // from a failure.
    static std::unique_ptr<CaptureSession> open(const CaptureSettings& settings, StartFailure& failure);
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // One demo frame that advances the show by `step` seconds.
    void runFrame(double step);
    // The camera and scene update of such a frame without its drawing; the
    // dust still alternates its buffers, as drawing would make it.
    void advanceWithoutDrawing(double step);
    // The frame just composed.
    FrameImage readFrame() const;
    // The scene program's invocations past the depth test in the last
    // frame's scene pass, when counting (waits for the GPU).
    std::optional<std::uint64_t> shadedInvocations() const;

    Demo& demo() { return *demo_; }
    const CaptureSettings& settings() const { return settings_; }

private:
    explicit CaptureSession(const CaptureSettings& settings) : settings_(settings) {}

    CaptureSettings settings_;
    std::unique_ptr<Demo> demo_;
};
