#pragma once
// The demo's spine: start-up, the frame loop and shut-down. The pieces are
// exposed so a tool can run the same frames at a fixed time step.

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/CommandLine.h"
#include "app/SoundEngine.h"
#include "camera/Camera.h"
#include "content/ModelReadAhead.h"
#include "platform/LoadingPhases.h"
#include "render/OwnModelScene.h"
#include "render/RenderTarget.h"

extern const char* const musicPath;    // "assets/music/Velmora_-_05_-_Siesta.mp3"

// Clip planes of the viewer's projection.
constexpr float cameraNearPlane = 0.1f;
constexpr float cameraFarPlane = 120.0f;

// Everything the running demo owns besides the window.
struct Demo {
    std::unique_ptr<Camera> camera;
    std::unique_ptr<SoundEngine> soundEngine;
    // An own model's bounding sphere, which its view and lights are fitted to.
    ModelSphere ownModelSphere;
};

// How a program wants the demo started.
struct StartRequest {
    // The viewer's window is shown and fitted to the screen and the driver
    // (with a line for each change); the capture tool's is hidden and keeps
    // the size asked for.
    bool visible = true;
    // Run once the GL context exists, before anything is loaded: a non-empty
    // reason ends the start-up.
    std::function<std::string()> checkDriver;
    // A person's own model shown in place of the show (see
    // render/OwnModelScene.h); empty: the show.
    std::string scenePath;
    OwnModelView ownModel;
    // Told of each loading phase as it begins (the viewer's loading bar, the
    // capture's lines); none when null.
    LoadingProgress* progress = nullptr;
};

// Why a start-up ended. Refused input (a model with nothing to draw) is the
// user's to fix, and the programs exit with their usage code for it.
struct StartFailure {
    std::string reason;
    bool refusedInput = false;
};

// The one start-up of the viewer and the capture tool: the dojo's read
// starts, the window and its context open, the driver is checked, the
// window is prepared and the scene loaded. Null when it cannot go on, with
// the reason in error when there is one to give (GLFW and GL print their
// own line).
std::unique_ptr<Demo> startDemo(const StartRequest& request, std::string& error);
std::unique_ptr<Demo> startDemo(const StartRequest& request, StartFailure& failure);

// Initialises GLFW, creates the window with its 4.4 core context and loads
// GL. Prints the failure line and returns false when start-up cannot go on.
// The capture tool renders into a hidden window.
bool openMainWindow(bool visible = true);
// Global GL state, callbacks, cursor mode and monitor of the main window.
void prepareMainWindow();
// The camera and the loading of the scene, whose dojo model
// comes from a read started before the window (told driverReady() since).
std::unique_ptr<Demo> loadDemo(ModelReadAhead& dojo, LoadingProgress* progress = nullptr);
// The camera and the scene of an own model from its read; null, with the
// line refusing the model in `refusal`, when it has nothing to draw.
std::unique_ptr<Demo> loadOwnModel(ModelReadAhead& read, const std::string& path, const OwnModelView& view,
                                   std::string& refusal);
// Starts the music; carries on without it when there is no audio device.
void startMusic(Demo& demo);
// One frame with the given time step: camera, then the scene's frame with
// the viewer's brightness.
// Swapping and event polling are left to the caller.
void runFrame(Demo& demo, float frameDeltaTime);
// The same with the show advancing by showStep (zero while paused) while
// free flight moves with the frame's time.
void runFrame(Demo& demo, float frameDeltaTime, float showStep);
// A frame's camera and show update without its drawing.
void advanceWithoutDrawing(Demo& demo, float frameDeltaTime);
// The window settings of a tool in place of the configuration file's:
// windowed, at this size and sample count.
void useWindowSettings(int width, int height, int samples);
// The window format the scene's targets take: the configured size and
// sample count.
FrameFormat windowFormat();
// The one shut-down: the music stops, the scene is released while the
// context lives, then the window and GLFW close.
void closeDemo(std::unique_ptr<Demo> demo);
// The whole program; returns the process exit code. With a frame log
// (--frame-log, opened by the caller) every frame's passes are timed and
// written to it.
int runDemo(const ViewerOptions& options = {}, std::unique_ptr<std::ostream> frameLog = nullptr);
// The viewer's exit code for refused input (as for refused arguments).
constexpr int exitRefusedInput = 2;
